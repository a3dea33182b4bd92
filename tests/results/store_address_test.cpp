#include "results/store_address.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(StoreAddress, KnowsTheThreeKindsAndRefusesTheRest) {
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
        ASSERT_EQ(parsed.address.has_value(), c.kind.has_value()) << c.text << parsed.error;
        if (c.kind) {
            EXPECT_EQ(parsed.address->kind, *c.kind) << c.text;
            EXPECT_EQ(parsed.address->target, c.target) << c.text;
        } else {
            EXPECT_NE(parsed.error.find(c.why), std::string::npos)
                << c.text << ": " << parsed.error;
        }
    }
}

TEST(StoreAddress, RefusesAPasswordInTheUriWithoutRepeatingIt) {
    for (const char* uri :
         {"postgresql://qa:s3cret@db/factory", "postgresql://qa@db/factory?password=s3cret"}) {
        const ParsedStoreAddress parsed = parseStoreAddress(uri);
        EXPECT_FALSE(parsed.address) << uri;
        EXPECT_NE(parsed.error.find("~/.pgpass"), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find("s3cret"), std::string::npos) << parsed.error;
    }
}

} // namespace
} // namespace kv
