/*
 * Tests two functions on PostgreSQL connection URIs through tables of cases. mayTravelInClear
 * tells whether records sent through a URI may cross a network unencrypted. sameServer tells
 * whether two URIs reach one server. Each failing case names its URI.
 */
#include "results/connection_uri.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// The station's log line names a connection whose records may cross a network in the
// clear; a Unix socket, this machine, or an sslmode that demands encryption do not.
TEST(ConnectionUri, NamesAConnectionThatMayTravelInTheClear) {
    // PGSSLMODE and PGHOST are emptied for the table, so the environment running the tests cannot
    // decide a URI that gives no sslmode or host of its own.
    test::ScopedEnv noMode("PGSSLMODE", "");
    test::ScopedEnv noHost("PGHOST", "");
    struct Case {
        const char* uri;
        bool inClear;
    };
    const Case cases[] = {
        {"postgresql://bench@db.factory.example/quality", true},
        {"postgresql://bench@db.factory.example/quality?sslmode=prefer", true},
        {"postgresql://bench@db.factory.example/quality?sslmode=require", false},
        {"postgresql://bench@db.factory.example/quality?sslmode=verify-full", false},
        {"postgresql://bench@localhost/quality", false},
        {"postgresql://bench@127.0.0.1:5433/quality", false},
        {"postgresql://bench@[::1]/quality", false},
        {"postgresql:///quality?host=/run/postgresql", false},
        {"postgresql:///quality", false},
        {"postgresql://bench@localhost,db.factory.example/quality", true},
        {"postgresql://bench@db.factory.example/quality?hostaddr=127.0.0.1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayTravelInClear(c.uri), c.inClear) << c.uri;
    // Set only after the table: with PGSSLMODE at verify-full, a remote URI that gives no sslmode
    // no longer counts as in the clear.
    test::ScopedEnv required("PGSSLMODE", "verify-full");
    EXPECT_FALSE(mayTravelInClear("postgresql://bench@db.factory.example/quality"));
}

TEST(ConnectionUri, KnowsTheSameServerUnderAnotherAddress) {
    const char* uri = "postgresql://bench@db.factory.example/quality";
    struct Case {
        const char* other;
        bool same;
    };
    // Only the scheme spelling and query options such as sslmode or connect_timeout differ in the
    // first two cases, and both count as the same server. A different port, user, database or host
    // does not.
    const Case cases[] = {
        {"postgresql://bench@db.factory.example/quality?sslmode=verify-full", true},
        {"postgres://bench@db.factory.example/quality?connect_timeout=3&sslmode=require", true},
        {"postgresql://bench@db.factory.example:5433/quality", false},
        {"postgresql://other@db.factory.example/quality", false},
        {"postgresql://bench@db.factory.example/archive", false},
        {"postgresql://bench@db2.factory.example/quality", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameServer(uri, c.other), c.same) << c.other;
}

} // namespace
} // namespace kv
