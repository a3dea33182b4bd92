/*
 * Checks parseStoreAddress and the two masking helpers against tables of address texts. Each row
 * is parsed and either the resulting kind and target, or a fragment of the error, is compared with
 * the row. The parser either returns an address or leaves it empty and explains why in error.
 * maskedAddress and maskedMessage put *** where a password stood, so refusal messages never echo
 * one.
 */
#include "results/address_secrets.h"
#include "results/store_address.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(StoreAddress, KnowsTheThreeKindsAndRefusesTheRest) {
    // One row per text; kind is empty when the text must be refused, and then why is a fragment
    // the error must contain.
    struct Case {
        const char* text;
        std::optional<StoreKind> kind;
        const char* target;
        const char* why;
    };
    const Case cases[] = {
        {"csv:/var/log/bench", StoreKind::csv, "/var/log/bench", ""},
        {"sqlite:results.db", StoreKind::sqlite, "results.db", ""},
        {"postgresql://qa@db.example/factory?sslmode=require", StoreKind::postgresql,
         "postgresql://qa@db.example/factory?sslmode=require", ""},
        {"postgres:///factory?host=/run/postgresql", StoreKind::postgresql,
         "postgres:///factory?host=/run/postgresql", ""},
        {"mysql://db/factory", std::nullopt, "", "unknown result store 'mysql://db/factory'"},
        {"results.db", std::nullopt, "", "unknown result store"},
        {"sqlite:", std::nullopt, "", "needs a place"},
        {"postgresql://db/factory?no_such_option=1", std::nullopt, "", "libpq rejects"},
        {"postgresql://[::1/factory", std::nullopt, "", "libpq rejects"},
    };
    for (const auto& c : cases) {
        const ParsedStoreAddress parsed = parseStoreAddress(c.text);
        // ASSERT ends the row when parsing disagrees, so address is only dereferenced below when
        // it exists.
        ASSERT_EQ(parsed.address.has_value(), c.kind.has_value()) << c.text << parsed.error;
        if (c.kind) {
            EXPECT_EQ(parsed.address->kind, *c.kind) << c.text;
            EXPECT_EQ(parsed.address->target, c.target) << c.text;
        } else {
            // find searches anywhere in the error, so a short fragment is enough and the message
            // may say more.
            EXPECT_NE(parsed.error.find(c.why), std::string::npos)
                << c.text << ": " << parsed.error;
        }
    }
}

// Every address that carries a secret is refused, and no message repeats the secret,
// however the address is malformed.
TEST(StoreAddress, RefusesSecretsWithoutRepeatingThem) {
    struct Case {
        const char* text;
        const char* why;
    };
    // The password sits in the user part, in a password or sslpassword parameter, under a
    // percent-encoded parameter name, or inside a malformed address; every row must be refused.
    const Case cases[] = {
        {"postgresql://qa:s3cret@db/factory", "~/.pgpass"},
        {"postgresql://qa@db/factory?password=s3cret", "~/.pgpass"},
        {"postgresql://qa@db/factory?sslmode=verify-full&sslpassword=s3cret", "sslpassword"},
        {"postgresql://qa@db/factory?pass%77ord=s3cret", "~/.pgpass"},
        {"postgresql://qa:s3cret@[::1/factory", "libpq rejects"},
        {"postgresql://qa:s3cret%zz@db/factory", "libpq rejects"},
        {"postgresql://qa@db/factory?sslpassword=s3cret=x", "libpq rejects"},
        {"postgresql://qa@db/factory?sslpassword=s3cret%zz", "libpq rejects"},
        {"postgresq://qa:s3cret@db/factory", "unknown result store 'postgresq://qa:***@db"},
        {"host=db password=s3cret", "unknown result store 'host=db password=***'"},
        {"mysql://qa:s3cret@db/factory?password=s3cret", "unknown result store"},
    };
    for (const auto& c : cases) {
        const ParsedStoreAddress parsed = parseStoreAddress(c.text);
        EXPECT_FALSE(parsed.address) << c.text;
        EXPECT_NE(parsed.error.find(c.why), std::string::npos) << c.text << ": " << parsed.error;
        // Checked on every row, including unknown prefixes, whose text is quoted back with ***
        // where the password was.
        EXPECT_EQ(parsed.error.find("s3cret"), std::string::npos) << parsed.error;
    }
}

TEST(StoreAddress, MasksOnlyTheSecretParts) {
    struct Case {
        const char* text;
        const char* masked;
    };
    // Only the password after the colon in the user part and a password parameter's value become
    // ***. A colon and at-sign inside a query value stay as they are. A quoted key=value password
    // is masked whole, quotes included.
    const Case cases[] = {
        {"postgresql://qa:pw@db:5432/factory?sslmode=require",
         "postgresql://qa:***@db:5432/factory?sslmode=require"},
        {"postgresql://qa@db/f?sslmode=require&password=pw&connect_timeout=3",
         "postgresql://qa@db/f?sslmode=require&password=***&connect_timeout=3"},
        {"postgresql://db/f?user=a:b@c", "postgresql://db/f?user=a:b@c"},
        {"dbname=f password='p w' user=qa", "dbname=f password=*** user=qa"},
        {"postgresql://qa@db/factory", "postgresql://qa@db/factory"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskedAddress(c.text), c.masked) << c.text;
    // The password text as written in the address is replaced wherever it appears in the message,
    // here inside a quoted token.
    EXPECT_EQ(maskedMessage("invalid percent-encoded token: \"p%zz\"", "postgresql://u:p%zz@h/d"),
              "invalid percent-encoded token: \"***\"");
}

} // namespace
} // namespace kv
