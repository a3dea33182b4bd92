/*
 * Tests the SQLite result store on files in a fresh folder per test. Records are kept in WAL mode
 * and read back in time order, and a repeated record id is refused. Files that are not its stores
 * are refused and left unchanged; older schemas are upgraded in place and a newer one is refused.
 * The export gives the same CSV from a folder of CSV files as from SQLite. Expected rows come from
 * recordCsvLine of sampleRecord, so a change to either shows up as a mismatch.
 */
#include "results/record_csv.h"
#include "results/schema.h"
#include "results/sqlite_database.h"
#include "results/sqlite_store.h"
#include "tests/results/sample_records.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace kv {
namespace {

class SqliteStoreTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return folder.path() + "/" + name; }
    // Reads the journal mode back through a second connection opened for reading; if the open
    // fails, the test is only marked failed and the mode stays empty.
    std::string journalMode(const std::string& file) {
        SqliteDatabase db;
        std::string mode;
        EXPECT_TRUE(db.openForReading(file));
        db.run("PRAGMA journal_mode", {}, [&](const SqlRow& column) { mode = *column(0); });
        return mode;
    }
    test::TempDir folder;
};

TEST_F(SqliteStoreTest, KeepsEachRecordInAWalFileAndReadsThemBackInTimeOrder) {
    {
        SqliteStore store;
        ASSERT_TRUE(store.open(path("results.db"))) << store.error();
        // Appended out of time order; since sampleRecord times grow with n, the source must return
        // 1, 2, 3.
        for (const int n : {3, 1, 2})
            ASSERT_TRUE(store.append(test::sampleRecord(n))) << store.error();
        // The same record id twice is one record: the second append fails, the first stays.
        EXPECT_FALSE(store.append(test::sampleRecord(1)));
    }
    EXPECT_EQ(journalMode(path("results.db")), "wal");
    SqliteSource source;
    ASSERT_TRUE(source.open(path("results.db"))) << source.error();
    std::vector<std::string> lines;
    ASSERT_TRUE(
        source.read({}, [&](const StationRecord& r) { lines.push_back(recordCsvLine(r)); }));
    ASSERT_EQ(lines.size(), 3u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(lines[n - 1], recordCsvLine(test::sampleRecord(n)));
}

TEST_F(SqliteStoreTest, RefusesFilesThatAreNoKestrovanStore) {
    std::ofstream(path("notes.txt")) << "not a database at all, just some text\n";
    {
        SqliteDatabase other;
        ASSERT_TRUE(other.openForRecords(path("other.db")));
        ASSERT_TRUE(other.execute("CREATE TABLE parts (name TEXT)"));
    }
    // Plain text and a foreign SQLite database are both refused by the store and by the export,
    // which names the path and writes no rows.
    for (const char* name : {"notes.txt", "other.db"}) {
        SqliteStore store;
        EXPECT_FALSE(store.open(path(name))) << name;
        EXPECT_NE(store.error().find("not a"), std::string::npos) << store.error();
        const auto exported = test::exportOf("sqlite:" + path(name));
        EXPECT_EQ(exported.status, 1) << name;
        EXPECT_NE(exported.error.find(path(name)), std::string::npos) << exported.error;
        EXPECT_EQ(exported.text, "");
    }
    // A file that does not exist fails the same way.
    EXPECT_EQ(test::exportOf("sqlite:" + path("missing.db")).status, 1);
    // The foreign database got none of our tables.
    SqliteDatabase other;
    ASSERT_TRUE(other.openForReading(path("other.db")));
    // Only its own parts table remains: one row in sqlite_master.
    EXPECT_EQ(other.queryNumber("SELECT count(*) FROM sqlite_master"), 1);
}

// An older store is read as it is (its records without firmware) and upgraded in place
// when a station opens it, keeping its records and the queue of an outbox.
TEST_F(SqliteStoreTest, UpgradesAnOlderSchemaKeepingItsRecordsAndRefusesANewerOne) {
    for (const int version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        const std::string file = path("v" + std::to_string(version) + ".db");
        std::string why;
        // Each of versions 1, 2 and 3 in turn holds sample record 1, queued in its outbox.
        ASSERT_TRUE(test::makeOlderOutbox(file, version, test::sampleRecord(1), why)) << why;
        // Older stores have no firmware columns, so record 1 reads back without its firmware.
        const std::string before =
            recordCsvHeader() + recordCsvLine(test::withoutFirmware(test::sampleRecord(1)));
        EXPECT_EQ(test::exportOf("sqlite:" + file).text, before);
        {
            SqliteStore store;
            ASSERT_TRUE(store.open(file)) << store.error();
            // Opening the file as a station upgrades it, and record 2 then keeps its firmware.
            ASSERT_TRUE(store.append(test::sampleRecord(2))) << store.error();
        }
        SqliteDatabase db;
        ASSERT_TRUE(db.openForRecords(file));
        EXPECT_EQ(db.queryNumber("SELECT version FROM kestrovan_schema"), currentSchemaVersion);
        EXPECT_EQ(db.queryNumber("SELECT count(*) FROM sqlite_master WHERE name = "
                                 "'station_records_image'"),
                  1);
        // The id queued before the upgrade is still there.
        EXPECT_EQ(db.queryNumber("SELECT count(*) FROM outbox"), 1);
        EXPECT_EQ(test::exportOf("sqlite:" + file).text,
                  before + recordCsvLine(test::sampleRecord(2)));

        // A version above the program's makes both the store and the export refuse the file.
        ASSERT_TRUE(db.execute("UPDATE kestrovan_schema SET version = 99"));
        SqliteStore newer;
        EXPECT_FALSE(newer.open(file));
        EXPECT_NE(newer.error().find("newer than this program's"), std::string::npos)
            << newer.error();
        const auto exported = test::exportOf("sqlite:" + file);
        EXPECT_EQ(exported.status, 1);
        EXPECT_NE(exported.error.find("version 99"), std::string::npos) << exported.error;
    }
}

TEST_F(SqliteStoreTest, ExportGivesTheSameRowsFromCsvFilesAndFromSqlite) {
    SqliteStore store;
    ASSERT_TRUE(store.open(path("results.db")));
    std::ofstream day1(path("station-2026-12-16.csv"));
    std::ofstream day2(path("station-2026-12-17.csv"));
    day1 << recordCsvHeader();
    day2 << recordCsvHeader();
    for (int n = 0; n < 30; ++n) {
        StationRecord record = test::sampleRecord(n);
        // Records 20 to 29 move a day on, into the second CSV file; for n = 25 the time becomes
        // 86400 s later.
        record.time += n >= 20 ? 24 * 3600 : 0;
        (n >= 20 ? day2 : day1) << recordCsvLine(record);
        ASSERT_TRUE(store.append(record));
    }
    day1.close();
    day2.close();

    ResultQuery failedOnB;
    failedOnB.failedOnly = true;
    failedOnB.stationName = "bench-b";
    ResultQuery window;
    window.since = parseIsoTime("2026-12-16T07:05:00Z");
    window.until = parseIsoTime("2026-12-17");
    struct Case {
        ResultQuery query;
        std::size_t records;
    };
    // All 30. Failed on bench-b means n % 3 == 2 and n odd, so n = 5, 11, 17, 23, 29. The window
    // starts at record 5's time, which is included, and ends before the moved records, giving n =
    // 5 to 19.
    const Case cases[] = {{{}, 30}, {failedOnB, 5}, {window, 15}};
    for (const auto& c : cases) {
        const auto fromCsv = test::exportOf("csv:" + folder.path(), c.query);
        const auto fromSqlite = test::exportOf("sqlite:" + path("results.db"), c.query);
        ASSERT_EQ(fromCsv.status, 0) << fromCsv.error;
        ASSERT_EQ(fromSqlite.status, 0) << fromSqlite.error;
        // The two sources must give byte-identical CSV, header first.
        EXPECT_EQ(fromCsv.text, fromSqlite.text);
        // One line more than the records, for the header.
        EXPECT_EQ(test::linesOf(fromCsv.text).size(), c.records + 1);
        EXPECT_EQ(fromCsv.text.substr(0, 5), "time,");
    }
}

} // namespace
} // namespace kv
