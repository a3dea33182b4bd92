#include "results/postgres_store.h"
#include "results/schema.h"
#include "tests/results/sample_records.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <thread>

namespace kv {
namespace {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class PostgresStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KV_REQUIRE_POSTGRES(server);
        ASSERT_TRUE(admin.connect(server.uri())) << admin.error();
        ASSERT_TRUE(admin.execute("DROP TABLE IF EXISTS station_records, kestrovan_schema"));
    }
    std::string outbox() const { return outboxes.path() + "/outbox.sqlite"; }
    long long serverCount(const std::string& condition = "true") {
        PostgresConnection connection;
        EXPECT_TRUE(connection.connect(server.uri()));
        return connection.queryNumber("SELECT count(*) FROM station_records WHERE " + condition)
            .value_or(-1);
    }

    test::PostgresServer& server = test::PostgresServer::shared();
    PostgresConnection admin;
    test::TempDir outboxes;
};

TEST_F(PostgresStoreTest, ForwardsEveryRecordOnceAndExportsWhatTheOutboxHolds) {
    {
        PostgresStore store;
        ASSERT_TRUE(store.open(server.uri(), outbox())) << store.error();
        for (int n = 0; n < 12; ++n)
            ASSERT_TRUE(store.append(test::sampleRecord(n))) << store.error();
        store.finish(30s);
        EXPECT_EQ(store.backlog().waiting, 0u);
        EXPECT_FALSE(store.backlog().serverAway);
    }
    EXPECT_EQ(serverCount(), 12);
    const auto fromServer = test::exportOf(server.uri());
    const auto fromOutbox = test::exportOf("sqlite:" + outbox());
    ASSERT_EQ(fromServer.status, 0) << fromServer.error;
    EXPECT_EQ(fromServer.text, fromOutbox.text);
    ResultQuery failedOnA;
    failedOnA.failedOnly = true;
    failedOnA.stationName = "bench-a";
    EXPECT_EQ(test::exportOf(server.uri(), failedOnA).text,
              test::exportOf("sqlite:" + outbox(), failedOnA).text);
    EXPECT_EQ(test::linesOf(test::exportOf(server.uri(), failedOnA).text).size(), 3u);
}

TEST_F(PostgresStoreTest, AServerAwayStopsNothingAndGetsEveryRecordOnceWhenBack) {
    ASSERT_TRUE(server.stop());
    {
        // A station that starts while the server is away, records, and ends.
        PostgresStore earlier;
        ASSERT_TRUE(earlier.open(server.uri(), outbox())) << earlier.error();
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(earlier.append(test::sampleRecord(n)));
        ASSERT_TRUE(eventually([&] { return earlier.backlog().serverAway; }));
        EXPECT_EQ(earlier.backlog().waiting, 3u);
        EXPECT_FALSE(earlier.backlog().reason.empty());
        earlier.finish(100ms);
    }
    PostgresStore later;
    ASSERT_TRUE(later.open(server.uri(), outbox())) << later.error();
    ASSERT_TRUE(later.append(test::sampleRecord(3)));
    ASSERT_TRUE(eventually([&] { return later.backlog().waiting == 4; }));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(eventually([&] { return later.backlog().waiting == 0; })) << later.backlog().reason;
    EXPECT_FALSE(later.backlog().serverAway);
    EXPECT_EQ(serverCount(), 4);

    // The server goes away under a running store, and comes back.
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(later.append(test::sampleRecord(4)));
    ASSERT_TRUE(eventually([&] { return later.backlog().serverAway; }));
    ASSERT_TRUE(server.start());
    later.finish(30s);
    EXPECT_EQ(later.backlog().waiting, 0u) << later.backlog().reason;
    EXPECT_EQ(serverCount(), 5);
}

TEST_F(PostgresStoreTest, TwoStoresOnOneOutboxStoreEachRecordOnce) {
    PostgresStore first;
    PostgresStore second;
    ASSERT_TRUE(first.open(server.uri(), outbox()));
    ASSERT_TRUE(second.open(server.uri(), outbox()));
    for (int n = 0; n < 40; ++n)
        ASSERT_TRUE((n % 2 ? first : second).append(test::sampleRecord(n)));
    first.finish(30s);
    second.finish(30s);
    EXPECT_EQ(serverCount(), 40);
    EXPECT_EQ(serverCount("record_id::text LIKE '00000000-0000-4000-8000-%'"), 40);
}

TEST_F(PostgresStoreTest, UpgradesAnOlderSchemaAndRefusesANewerOne) {
    std::string why;
    ASSERT_TRUE(upgradeSchemaTo(admin, 1, why)) << why;
    {
        PostgresStore store;
        ASSERT_TRUE(store.open(server.uri(), outbox())) << store.error();
    }
    EXPECT_EQ(admin.queryNumber("SELECT version FROM kestrovan_schema"), currentSchemaVersion);
    EXPECT_EQ(admin.queryNumber("SELECT count(*) FROM pg_indexes WHERE indexname = "
                                "'station_records_usb_serial'"),
              1);

    ASSERT_TRUE(admin.execute("UPDATE kestrovan_schema SET version = 7"));
    PostgresStore newer;
    EXPECT_FALSE(newer.open(server.uri(), outbox()));
    EXPECT_NE(newer.error().find("newer than this program's"), std::string::npos) << newer.error();
    const auto exported = test::exportOf(server.uri());
    EXPECT_EQ(exported.status, 1);
    EXPECT_NE(exported.error.find("version 7"), std::string::npos) << exported.error;
}

TEST_F(PostgresStoreTest, RefusesADatabaseWhoseRecordsTableIsNotOurs) {
    ASSERT_TRUE(admin.execute("CREATE TABLE station_records (id integer)"));
    PostgresStore store;
    EXPECT_FALSE(store.open(server.uri(), outbox()));
    EXPECT_NE(store.error().find("not a Kestrovan store"), std::string::npos) << store.error();
    EXPECT_EQ(test::exportOf(server.uri()).status, 1);
}

} // namespace
} // namespace kv
