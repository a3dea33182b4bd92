/*
 * Tests the PostgreSQL result store against one shared test server. Records appended to a
 * PostgresStore wait in a local SQLite outbox, and an OutboxForwarder carries them to the server.
 * Exports from the server and from the outbox must then agree. Before each test the fixture drops
 * the store's tables, and it offers counts of server rows and outbox rows. The tests stop and
 * restart the server and watch the backlog a store reports. They also cover two stores on one
 * outbox, older and newer schemas, records the server refuses, and outboxes left under another
 * address of the same server.
 */
#include "results/address_secrets.h"
#include "results/database_stores.h"
#include "results/outbox_file.h"
#include "results/outbox_forwarder.h"
#include "results/postgres_store.h"
#include "results/record_columns.h"
#include "results/record_csv.h"
#include "results/schema.h"
#include "results/sqlite_store.h"
#include "tests/results/sample_records.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temp_dir.h"

#include <arpa/inet.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kv {
namespace {

using namespace std::chrono_literals;

// Polls every 20 ms and gives up after 30 seconds. The forwarder works on its own thread, so a
// test waits for its backlog to change rather than reading it once.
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
        // Both tables are dropped so that each test, whatever ran before on the shared server,
        // starts from a database with no store schema.
        ASSERT_TRUE(admin.execute("DROP TABLE IF EXISTS station_records, kestrovan_schema"));
    }
    std::string outbox() const { return outboxes.path() + "/outbox.sqlite"; }
    // Counts on a fresh connection rather than through admin, so it sees what the store's
    // connections committed. The condition is pasted into the SQL as it stands, and -1 means the
    // query failed.
    long long serverCount(const std::string& condition = "true") {
        PostgresConnection connection;
        EXPECT_TRUE(connection.connect(server.uri()));
        return connection.queryNumber("SELECT count(*) FROM station_records WHERE " + condition)
            .value_or(-1);
    }

    // An address where no server answers: records wait in the outbox.
    std::string nowhere() const {
        // The host is a socket folder inside the test's temporary folder that is never created, so
        // no server answers there.
        return "postgresql://kestrovan@/postgres?host=" + outboxes.path() + "/none";
    }
    // Opens the outbox for reading only; -1 means the query failed.
    long long outboxCount(const std::string& sql) {
        SqliteDatabase file;
        EXPECT_TRUE(file.openForReading(outbox())) << file.error();
        return file.queryNumber(sql).value_or(-1);
    }

    // Every test shares this one server, so SetUp's drops are what keep one test's rows out of the
    // next.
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
        // finish waits up to 30 seconds for the forwarder to empty the outbox. The store's scope
        // ends before the counts, so the server is read after the store has closed.
        store.finish(30s);
        EXPECT_EQ(store.backlog().waiting, 0u);
        EXPECT_FALSE(store.backlog().serverAway);
    }
    EXPECT_EQ(serverCount(), 12);
    const auto fromServer = test::exportOf(server.uri());
    const auto fromOutbox = test::exportOf("sqlite:" + outbox());
    ASSERT_EQ(fromServer.status, 0) << fromServer.error;
    // The outbox still holds the forwarded records, so its export matches the server's. Both must
    // equal the CSV of the twelve samples in order.
    EXPECT_EQ(fromServer.text, fromOutbox.text);
    std::string everyField = recordCsvHeader();
    for (int n = 0; n < 12; ++n)
        everyField += recordCsvLine(test::sampleRecord(n));
    EXPECT_EQ(fromServer.text, everyField);
    // A filtered export must agree between the two sources as well, and the test expects three of
    // the twelve samples to be failed records of bench-a.
    ResultQuery failedOnA;
    failedOnA.failedOnly = true;
    failedOnA.stationName = "bench-a";
    EXPECT_EQ(test::exportOf(server.uri(), failedOnA).text,
              test::exportOf("sqlite:" + outbox(), failedOnA).text);
    EXPECT_EQ(test::linesOf(test::exportOf(server.uri(), failedOnA).text).size(), 3u);
}

TEST_F(PostgresStoreTest, ExportsThroughACursorBatchAfterBatch) {
    std::string why;
    // The schema is made and rows are inserted directly through admin, with no store or outbox
    // involved.
    ASSERT_TRUE(upgradeSchema(admin, why)) << why;
    // One full batch of the cursor and nothing after it, then a row into the next batch.
    std::string expected = recordCsvHeader();
    int kept = 0;
    // kept carries over between rounds, so the second round inserts only record 1000. Its export
    // must then list all 1001 rows in order.
    for (const int count : {1000, 1001}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(admin.execute("BEGIN"));
        for (; kept < count; ++kept) {
            const auto values = recordValues(test::sampleRecord(kept));
            ASSERT_TRUE(
                admin.run(insertRecordSql(SqlDialect::postgresql), {values.begin(), values.end()}))
                << admin.error();
            expected += recordCsvLine(test::sampleRecord(kept));
        }
        ASSERT_TRUE(admin.execute("COMMIT"));
        const auto exported = test::exportOf(server.uri());
        ASSERT_EQ(exported.status, 0) << exported.error;
        EXPECT_EQ(exported.text, expected);
    }
}

TEST_F(PostgresStoreTest, AServerAwayStopsNothingAndGetsEveryRecordOnceWhenBack) {
    // The server is stopped before any store opens, so open must succeed with no server to reach.
    ASSERT_TRUE(server.stop());
    {
        // A station that starts while the server is away, records, and ends.
        PostgresStore earlier;
        ASSERT_TRUE(earlier.open(server.uri(), outbox())) << earlier.error();
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(earlier.append(test::sampleRecord(n)));
        // append returns at once. The forwarder's failed pass is what marks the server away and
        // counts the three records waiting.
        ASSERT_TRUE(eventually([&] {
            const StoreBacklog now = earlier.backlog();
            return now.serverAway && now.waiting == 3;
        })) << earlier.backlog().waiting;
        EXPECT_FALSE(earlier.backlog().reason.empty());
        // A short finish stops waiting and leaves the three records in the outbox for the next
        // store on the same file.
        earlier.finish(100ms);
    }
    PostgresStore later;
    ASSERT_TRUE(later.open(server.uri(), outbox())) << later.error();
    ASSERT_TRUE(later.append(test::sampleRecord(3)));
    // The later store's outbox holds the earlier three plus its own, so waiting reaches four
    // before the server returns. After the restart, the four reach the server once each.
    ASSERT_TRUE(eventually([&] { return later.backlog().waiting == 4; }));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(eventually([&] { return later.backlog().waiting == 0; })) << later.backlog().reason;
    EXPECT_FALSE(later.backlog().serverAway);
    EXPECT_EQ(serverCount(), 4);

    // The server goes away under a running store, and comes back.
    ASSERT_TRUE(server.stop());
    // This time the store keeps running while the server stops. Its new record waits until the
    // restart, and finish forwards it, giving five rows with no duplicate.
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

// An older server store and an older outbox are read as they are, and upgraded in place
// by a station: their records stay, and the outbox's queue is forwarded with the records
// made since, firmware and all.
TEST_F(PostgresStoreTest, UpgradesAnOlderSchemaAndRefusesANewerOne) {
    // For each older version, the server store and an outbox file are made at that version with
    // one record each. Opening a store on them must upgrade both in place.
    for (const int version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(admin.execute("DROP TABLE IF EXISTS station_records, kestrovan_schema"));
        const std::string olderOutbox =
            outboxes.path() + "/v" + std::to_string(version) + ".sqlite";
        std::string why;
        ASSERT_TRUE(upgradeSchemaTo(admin, version, why)) << why;
        ASSERT_TRUE(test::insertOlderRecord(admin, test::sampleRecord(1))) << admin.error();
        ASSERT_TRUE(test::makeOlderOutbox(olderOutbox, version, test::sampleRecord(2), why)) << why;
        // A record kept under an older schema exports with its firmware fields empty.
        const std::string before =
            recordCsvHeader() + recordCsvLine(test::withoutFirmware(test::sampleRecord(1)));
        EXPECT_EQ(test::exportOf(server.uri()).text, before);
        {
            PostgresStore store;
            ASSERT_TRUE(store.open(server.uri(), olderOutbox)) << store.error();
            ASSERT_TRUE(store.append(test::sampleRecord(3))) << store.error();
            store.finish(30s);
            EXPECT_EQ(store.backlog().waiting, 0u) << store.backlog().reason;
        }
        // After the store's pass, the server holds the current version and the usb_serial index.
        EXPECT_EQ(admin.queryNumber("SELECT version FROM kestrovan_schema"), currentSchemaVersion);
        EXPECT_EQ(admin.queryNumber("SELECT count(*) FROM pg_indexes WHERE indexname = "
                                    "'station_records_usb_serial'"),
                  1);
        // The server's old record, the outbox's queued record and the new one each arrive once.
        // The two older ones have no firmware.
        EXPECT_EQ(test::exportOf(server.uri()).text,
                  before + recordCsvLine(test::withoutFirmware(test::sampleRecord(2))) +
                      recordCsvLine(test::sampleRecord(3)));
    }

    // A version above this program's makes both a store's open and an export refuse, and the
    // export names the version.
    ASSERT_TRUE(admin.execute("UPDATE kestrovan_schema SET version = 7"));
    PostgresStore newer;
    EXPECT_FALSE(newer.open(server.uri(), outbox()));
    EXPECT_NE(newer.error().find("newer than this program's"), std::string::npos) << newer.error();
    const auto exported = test::exportOf(server.uri());
    EXPECT_EQ(exported.status, 1);
    EXPECT_NE(exported.error.find("version 7"), std::string::npos) << exported.error;
}

TEST_F(PostgresStoreTest, RefusesADatabaseWhoseRecordsTableIsNotOurs) {
    // A station_records table of another shape is refused by the store and by an export, not
    // written to.
    ASSERT_TRUE(admin.execute("CREATE TABLE station_records (id integer)"));
    PostgresStore store;
    EXPECT_FALSE(store.open(server.uri(), outbox()));
    EXPECT_NE(store.error().find("not a Kestrovan store"), std::string::npos) << store.error();
    EXPECT_EQ(test::exportOf(server.uri()).status, 1);
}

// Records the server refuses for their data (text that is not UTF-8, a record id that is
// no UUID, quoting a terminal's control characters) and a queue entry whose record was
// deleted by hand are set aside; every other record reaches the server.
TEST_F(PostgresStoreTest, WhatTheServerRefusesIsSetAsideAndTheOthersGoOn) {
    std::vector<std::string> refusedIds;
    {
        PostgresStore filling;
        ASSERT_TRUE(filling.open(nowhere(), outbox())) << filling.error();
        // Filled against an address where nothing answers, so all six records wait in the outbox.
        // Record 1 carries a 0xFF byte that is not UTF-8, and record 3 has an id that is no UUID
        // and holds terminal escapes. Record 4's row is deleted by hand below.
        for (int n = 0; n < 6; ++n) {
            StationRecord record = test::sampleRecord(n);
            if (n == 1)
                record.stationName = "bench-\xFF";
            if (n == 3)
                record.recordId = "no-uuid\x1b]0;owned\x07";
            if (n == 1 || n == 3 || n == 4)
                refusedIds.push_back(record.recordId);
            ASSERT_TRUE(filling.append(record)) << filling.error();
        }
    }
    SqliteDatabase byHand;
    ASSERT_TRUE(byHand.openForRecords(outbox()));
    // With foreign keys off, the record's row can be deleted while its queue entry stays, leaving
    // an entry whose record is gone.
    ASSERT_TRUE(byHand.run("PRAGMA foreign_keys = OFF", {}));
    ASSERT_TRUE(byHand.run("DELETE FROM station_records WHERE record_id = ?1", {refusedIds[2]}));

    PostgresStore store;
    ASSERT_TRUE(store.open(server.uri(), outbox())) << store.error();
    store.finish(30s);
    const StoreBacklog left = store.backlog();
    EXPECT_EQ(left.waiting, 0u) << left.reason;
    // Three records are set aside and three reach the server, and the queue ends empty. The
    // set-aside reason must not carry record 3's escape byte.
    EXPECT_EQ(left.setAside, 3u);
    EXPECT_EQ(left.setAsideReason.find('\x1b'), std::string::npos) << left.setAsideReason;
    EXPECT_EQ(serverCount(), 3);
    // Each refused id must appear once in outbox_set_aside. The ids are pasted into the SQL as
    // they stand.
    for (const auto& id : refusedIds)
        EXPECT_EQ(
            outboxCount("SELECT count(*) FROM outbox_set_aside WHERE record_id = '" + id + "'"), 1)
            << id;
    EXPECT_EQ(outboxCount("SELECT count(*) FROM outbox"), 0);
}

// An outbox that cannot be opened is shown, with the records it took, and is tried again.
TEST_F(PostgresStoreTest, AnOutboxThatCannotBeOpenedIsShownAndTriedAgain) {
    const std::string folder = outboxes.path() + "/later";
    const std::string path = folder + "/outbox.sqlite";
    // The outbox's folder does not exist yet, so the forwarder cannot open the file. The test
    // expects outboxFailing, serverAway, one waiting and a reason naming the failure.
    OutboxForwarder forwarder(server.uri(), path);
    forwarder.wake();
    ASSERT_TRUE(eventually([&] { return forwarder.backlog().outboxFailing; }));
    EXPECT_TRUE(forwarder.backlog().serverAway);
    EXPECT_EQ(forwarder.backlog().waiting, 1u);
    EXPECT_NE(forwarder.backlog().reason.find("cannot be opened"), std::string::npos)
        << forwarder.backlog().reason;

    // Once the folder exists and a record is appended, drain forwards it and the failing state
    // clears.
    std::filesystem::create_directory(folder);
    SqliteStore later;
    ASSERT_TRUE(later.open(path, SqliteStore::Queue::outbox)) << later.error();
    ASSERT_TRUE(later.append(test::sampleRecord(0)));
    forwarder.drain(30s);
    EXPECT_EQ(forwarder.backlog().waiting, 0u) << forwarder.backlog().reason;
    EXPECT_FALSE(forwarder.backlog().outboxFailing);
    EXPECT_EQ(serverCount(), 1);
}

// A store closed at once, before its forwarder's first pass, still leaves an outbox that
// names the server its records wait for. Several rounds, since the forwarder's thread may
// or may not have started when the store closes.
TEST_F(PostgresStoreTest, AnOutboxNamesItsServerFromItsFirstRecord) {
    // Each round opens a store and closes it at once after one append. waitingOutboxes must then
    // find exactly one outbox in the folder, whose server equals maskedAddress of the address.
    for (int round = 0; round < 10; ++round) {
        const std::string folder = outboxes.path() + "/" + std::to_string(round);
        std::filesystem::create_directory(folder);
        {
            PostgresStore store;
            ASSERT_TRUE(store.open(nowhere(), outboxPathFor(nowhere(), folder))) << store.error();
            ASSERT_TRUE(store.append(test::sampleRecord(round))) << store.error();
        }
        const auto waiting = waitingOutboxes(folder);
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(waiting[0].server, maskedAddress(nowhere())) << "round " << round;
    }
}

// A server that takes the connection and never answers: a pass that calls it waits out
// the address's connect_timeout.
class SilentServer {
  public:
    // The address is zeroed, so port 0 lets the system pick a free port, which getsockname reads
    // back. Connections queue in the listen backlog, but nothing ever accepts or answers them.
    SilentServer() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no listening socket";
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string uri() const {
        return "postgresql://kestrovan@127.0.0.1:" + std::to_string(port_) +
               "/postgres?connect_timeout=2";
    }

  private:
    // Made as a member initializer before the constructor body runs. A failed socket leaves -1,
    // which the constructor reports as a failure.
    int fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int port_ = 0;
};

// Records that join while a pass waits for the server are shown at once, though the next
// try of the server is a retry period away: the pass counted the outbox before they came.
TEST(OutboxForwarderTest, RecordsThatJoinDuringAFailedPassAreCountedBeforeTheRetry) {
    test::TempDir folder;
    const std::string path = folder.path() + "/outbox.sqlite";
    SqliteStore outbox;
    ASSERT_TRUE(outbox.open(path, SqliteStore::Queue::outbox)) << outbox.error();
    ASSERT_TRUE(outbox.append(test::sampleRecord(0))) << outbox.error();
    const SilentServer server;
    // With a retry period of an hour, no second try of the server happens during the test. waiting
    // can reach three only by recounting outside a retry.
    OutboxForwarder forwarder(server.uri(), path, 1h);
    // The first pass counted one record and now waits for the silent server.
    ASSERT_TRUE(eventually([&] { return forwarder.backlog().waiting == 1; }));
    for (int n = 1; n < 3; ++n) {
        ASSERT_TRUE(outbox.append(test::sampleRecord(n))) << outbox.error();
        // Each wake comes while the first pass may still be waiting on the silent server's
        // connect_timeout.
        forwarder.wake();
    }
    ASSERT_TRUE(eventually([&] { return forwarder.backlog().serverAway; }));
    EXPECT_TRUE(eventually([&] { return forwarder.backlog().waiting == 3; }))
        << forwarder.backlog().waiting;
}

// Records left in an outbox made under another address of the same server are named by
// a station and by an export of that server.
TEST_F(PostgresStoreTest, RecordsLeftUnderAnotherAddressOfTheServerAreFound) {
    // XDG_STATE_HOME points at the test folder, and the export is expected to find the waiting
    // outbox in its kestrovan folder.
    test::ScopedEnv state("XDG_STATE_HOME", outboxes.path());
    const std::string folder = outboxes.path() + "/kestrovan";
    // The same server with an added connect_timeout: a different address string for one server.
    const std::string earlierAddress = server.uri() + "&connect_timeout=3";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(server.stop());
    {
        PostgresStore earlier;
        ASSERT_TRUE(earlier.open(earlierAddress, outboxPathFor(earlierAddress, folder)));
        ASSERT_TRUE(earlier.append(test::sampleRecord(0)));
        ASSERT_TRUE(earlier.append(test::sampleRecord(1)));
    }
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(admin.connect(server.uri()));
    std::string why;
    ASSERT_TRUE(upgradeSchema(admin, why)) << why;

    // Seen from the server's plain address, the outbox made under the earlier address is noted
    // with its two records. Seen from the earlier address itself, it is not another address's
    // outbox.
    const auto notes = otherOutboxNotes(folder, parseStoreAddress(server.uri()).address);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("2 records that wait for " + earlierAddress), std::string::npos)
        << notes[0];
    EXPECT_TRUE(otherOutboxNotes(folder, parseStoreAddress(earlierAddress).address).empty());

    // The export succeeds but warns, on its error stream, of the two records still waiting in the
    // outbox.
    const auto exported = test::exportOf(server.uri());
    EXPECT_EQ(exported.status, 0) << exported.error;
    EXPECT_NE(exported.error.find("2 records for this server still wait in the local outbox"),
              std::string::npos)
        << exported.error;
}

} // namespace
} // namespace kv
