// The figures of a yield report, gathered from each of the three stores filled with the
// same known records: two stations over three days, two device kinds, failures of two
// verdicts, and records where no device answered.
#include "report/result_report.h"
#include "results/postgres_connection.h"
#include "results/record_columns.h"
#include "results/record_csv.h"
#include "results/report_sql.h"
#include "results/result_source.h"
#include "results/schema.h"
#include "results/sqlite_database.h"
#include "results/sqlite_store.h"
#include "tests/results/sample_records.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace kv {
namespace {

// Three days of 20 records, so each day file holds the n with the same n / 20.
constexpr int recordCount = 60;

// Record n: 20 a day from 2026-12-16 08:00 UTC, a minute apart; bench-a and bench-b in
// turn; every third a 33FJ64; " Program Error " and " CHK Error !! " on bench-b; no
// device on every fifteenth.
StationRecord lineRecord(int n) {
    StationRecord record = test::sampleRecord(0);
    // n / 20 is an integer division that picks the day, and n * 60 adds the minutes. For n = 59
    // that is two days and 59 minutes, so 2026-12-18T08:59:00Z, the last time the first test
    // expects.
    record.time = *parseIsoTime("2026-12-16T08:00:00Z") + n / 20 * 86400 + n * 60;
    record.stationName = n % 2 ? "bench-b" : "bench-a";
    record.usbSerial = "A10KZP" + std::to_string(n % 3);
    // The product is taken modulo 900, so durations run from 4000 to 4899 ms. n = 1 gives 4037.
    record.durationMs = 4000 + n * 37 % 900;
    record.resends = n % 4;
    record.device = n % 3 == 0 ? "33FJ64" : "18F26k80";
    record.code = n % 3 == 0 ? 0x48 : 0xFC;
    record.imageSha256 = std::string(64, n % 3 == 0 ? 'a' : 'b');
    // n % 10 of 3 or 7 fails: 6 of each verdict in 60, so 12 failed.
    record.success = n % 10 != 3 && n % 10 != 7;
    record.verdict = n % 10 == 3   ? " Program Error "
                     : n % 10 == 7 ? " CHK Error !! "
                                   : " Program OK ";
    // n = 14, 29, 44 and 59. None ends in 3 or 7, so the 12 failures stay apart from these 4, and
    // 60 − 12 − 4 leaves 44 programmed.
    if (n % 15 == 14) {
        record.device.clear();
        record.code = record.bios = record.board = record.prep = std::nullopt;
        record.success = false;
        record.resends = 0;
        record.verdict = " Invalid Port Com ";
    }
    char id[40];
    // The id is zero-padded to twelve digits, so each n gives its own id of the same length.
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    record.recordId = id;
    return record;
}

std::vector<StationRecord> lineRecords() {
    std::vector<StationRecord> records;
    for (int n = 0; n < recordCount; ++n)
        records.push_back(lineRecord(n));
    return records;
}

class ReportFiguresTest : public ::testing::Test {
  protected:
    // The daily files, as the station writes them.
    std::string csvStore(const std::vector<StationRecord>& records = lineRecords(),
                         const std::string& name = "csv") {
        // One file per UTC day under the folder, named by the date part of the record's time.
        const std::string place = folder.path() + "/" + name;
        std::filesystem::create_directories(place);
        for (const StationRecord& record : records) {
            const std::string path =
                place + "/station-" + isoTime(record.time).substr(0, 10) + ".csv";
            // The check has to come before the append opens the file, since opening for append
            // creates it. The header is written only into a file that did not exist yet.
            const bool fresh = !std::ifstream(path).good();
            std::ofstream(path, std::ios::app)
                << (fresh ? recordCsvHeader() : "") << recordCsvLine(record);
        }
        return "csv:" + place;
    }
    std::string sqliteStore(const std::vector<StationRecord>& records = lineRecords(),
                            const std::string& name = "results") {
        const std::string path = folder.path() + "/" + name + ".db";
        {
            // This store is closed at the end of the scope, before a second connection opens the
            // same file to insert the records.
            SqliteStore store;
            EXPECT_TRUE(store.open(path)) << store.error();
        }
        // One transaction: a commit per record would wait for the disk thousands of times.
        SqliteDatabase db;
        EXPECT_TRUE(db.openForRecords(path)) << db.error();
        EXPECT_TRUE(db.execute("BEGIN"));
        for (const StationRecord& record : records) {
            const RecordValues values = recordValues(record);
            EXPECT_TRUE(db.run(insertRecordSql(SqlDialect::sqlite), {values.begin(), values.end()}))
                << db.error();
        }
        EXPECT_TRUE(db.execute("COMMIT"));
        return "sqlite:" + path;
    }
    std::string postgresStore(const std::vector<StationRecord>& records = lineRecords()) {
        PostgresConnection server;
        EXPECT_TRUE(server.connect(postgres.uri())) << server.error();
        std::string why;
        // Both tables are dropped so that the shared server holds only this call's records.
        // upgradeSchema then builds them again.
        EXPECT_TRUE(server.execute("DROP TABLE IF EXISTS station_records, kestrovan_schema"));
        EXPECT_TRUE(upgradeSchema(server, why)) << why;
        EXPECT_TRUE(server.execute("BEGIN"));
        for (const StationRecord& record : records) {
            const RecordValues values = recordValues(record);
            EXPECT_TRUE(
                server.run(insertRecordSql(SqlDialect::postgresql), {values.begin(), values.end()}))
                << server.error();
        }
        EXPECT_TRUE(server.execute("COMMIT"));
        // The server's URI is itself the address, without a prefix.
        return postgres.uri();
    }
    // openResultSource takes the address and fills status. If the source cannot be opened or
    // gathered, the test fails here and the figures come back as default-constructed.
    static ReportFigures figuresOf(const std::string& address, const ResultQuery& query = {}) {
        int status = 0;
        const auto source = openResultSource(address, stderr, status);
        ReportFigures figures;
        EXPECT_TRUE(source && source->gatherReport(query, figures))
            << address << ": " << (source ? source->error() : "");
        return figures;
    }

    test::TempDir folder;
    test::PostgresServer& postgres = test::PostgresServer::shared();
};

TEST_F(ReportFiguresTest, EachStoreGivesTheFiguresOfItsRecords) {
    KV_REQUIRE_POSTGRES(postgres);
    const std::string csv = csvStore();
    const ReportFigures figures = figuresOf(csv);
    EXPECT_EQ(figures.programmed, 44);
    EXPECT_EQ(figures.failed, 12);
    EXPECT_EQ(figures.noDevice, 4) << "no device answered: counted apart";
    EXPECT_EQ(figures.benchSeconds, 246) << "the updates alone, not the minutes between them";
    EXPECT_EQ(figures.stations, (std::vector<std::string>{"bench-a", "bench-b"}));
    EXPECT_EQ(isoTime(*figures.first), "2026-12-16T08:00:00Z");
    EXPECT_EQ(isoTime(*figures.last), "2026-12-18T08:59:00Z");
    // 3 days times 2 stations, ordered by day and then by station, so index 3 is bench-b on
    // 2026-12-17.
    ASSERT_EQ(figures.days.size(), 6u);
    // bench-b that day is odd n from 21 to 39, 10 records: 23, 27, 33 and 37 failed, 29 had no
    // device, and 5 were programmed.
    EXPECT_EQ(figures.days[3], (DayCount{"2026-12-17", "bench-b", 5, 4, 1}));
    EXPECT_EQ(figures.failures,
              (std::vector<VerdictCount>{{" CHK Error !! ", 6}, {" Program Error ", 6}}));
    // Only programmed records count: the 33FJ64 records are the 20 with n % 3 == 0, less the 4
    // failed ones (3, 27, 33, 57), which leaves 16. The 18F26k80 records are 40 − 4 without a
    // device − 8 failed = 28.
    EXPECT_EQ(figures.durations, (std::vector<DurationSpread>{
                                     {"18F26k80", std::string(64, 'b'), 28, 4037, 4284, 4740},
                                     {"33FJ64", std::string(64, 'a'), 16, 4087, 4444, 4876}}));
    // n % 3 == 0 gives 20 records whose n % 4 runs 0, 3, 2, 1, so five cycles of 6 make 30
    // resends. A10KZP2 loses its 4 no-device records (14, 29, 44, 59): 16 records and 24 resends.
    EXPECT_EQ(figures.resendsPerAdapter.front(), (ResendCount{"A10KZP0", 20, 30}));
    EXPECT_EQ(figures.resendsPerAdapter.back(), (ResendCount{"A10KZP2", 16, 24}));
    ASSERT_EQ(figures.resendsPerDay.size(), 3u);
    ASSERT_EQ(figures.lastFailures.size(), 12u);
    // The latest failure comes first: n = 57 is the last n ending in 7.
    EXPECT_EQ(figures.lastFailures.front().time, lineRecord(57).time);
    EXPECT_EQ(figures.lastFailures.front().port, "COM33");

    // The same records written to SQLite and PostgreSQL must give figures equal in every field.
    EXPECT_EQ(figuresOf(sqliteStore()), figures) << "sqlite: the same figures";
    EXPECT_EQ(figuresOf(postgresStore()), figures) << "postgresql: the same figures";

    // A span and a station, asked of each store alike.
    ResultQuery query;
    query.since = *parseIsoTime("2026-12-17");
    query.stationName = "bench-b";
    const ReportFigures narrowed = figuresOf(csv, query);
    // bench-b from 2026-12-17 is the 20 odd n from 21 to 59. Of those, 29 and 59 had no device,
    // which leaves 18.
    EXPECT_EQ(narrowed.devices(), 18);
    // This reads the file written by the sqliteStore() call above under its default name
    // "results".
    EXPECT_EQ(figuresOf("sqlite:" + folder.path() + "/results.db", query), narrowed);
    EXPECT_EQ(figuresOf(postgres.uri(), query), narrowed);
}

// An update of a device on a station: its verdict's time, its duration, its outcome.
StationRecord update(const std::string& station, const std::string& time, long long durationMs,
                     bool success = true) {
    // The counter is shared by every call in the run, so no two records made here share an id.
    static int made = 0;
    StationRecord record = test::sampleRecord(0);
    record.stationName = station;
    record.time = *parseIsoTime(time);
    record.durationMs = durationMs;
    record.success = success;
    record.verdict = success ? " Program OK " : " Program Error ";
    char id[40];
    std::snprintf(id, sizeof id, "10000000-0000-4000-8000-%012d", ++made);
    record.recordId = id;
    return record;
}

// A record of a station's fault: no device, the cause as its verdict.
StationRecord fault(const std::string& station, const std::string& time, const std::string& cause) {
    StationRecord record = update(station, time, 0, false);
    record.device.clear();
    record.code = record.bios = record.board = record.prep = std::nullopt;
    record.verdict = cause;
    return record;
}

std::vector<StationRecord> many(int count, const std::string& from, int apartSeconds,
                                long long durationMs, bool success = true) {
    std::vector<StationRecord> records;
    for (int n = 0; n < count; ++n) {
        StationRecord record = update("bench-a", from, durationMs, success);
        // Record n lies n * apartSeconds after the first.
        record.time += static_cast<std::time_t>(n) * apartSeconds;
        records.push_back(record);
    }
    return records;
}

std::vector<StationRecord> joined(std::vector<StationRecord> a,
                                  const std::vector<StationRecord>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Hand-made record sets against the figures a reader must see, asked of each store alike.
TEST_F(ReportFiguresTest, HandMadeRecordSetsGiveHonestFiguresInEveryStore) {
    KV_REQUIRE_POSTGRES(postgres);
    struct Case {
        std::string name;
        std::vector<StationRecord> records;
        long long programmed = 0, failed = 0, noDevice = 0, benchSeconds = 0;
        std::vector<VerdictCount> causes;
        // What the error names, for a set that cannot make a report.
        std::string refusal;
    };
    // bench-a spans 06:00:00–06:00:10 and 06:00:05–06:00:15, which count once as 15 s. bench-b
    // adds its own 4 s though it overlaps them, and the late failure adds 10, so the expected
    // total is 29.
    const Case cases[] = {
        {"two overlapping ports and an idle day between two updates",
         {update("bench-a", "2026-12-16T06:00:10Z", 10000),
          update("bench-a", "2026-12-16T06:00:15Z", 10000),
          update("bench-b", "2026-12-16T06:00:15Z", 4000),
          update("bench-a", "2026-12-16T22:00:10Z", 10000, false)},
         3,
         1,
         0,
         15 + 10 + 4,
         {},
         ""},
        {"30 devices in 29 s", many(30, "2026-12-16T06:00:00Z", 1, 1000), 30, 0, 0, 30, {}, ""},
        {"2499 programmed, 1 failed",
         joined(many(2499, "2026-12-16T06:00:00Z", 2, 1000),
                many(1, "2026-12-16T06:00:01Z", 2, 1000, false)),
         2499,
         1,
         0,
         2500,
         {},
         ""},
        {"station faults by cause",
         {fault("bench-a", "2026-12-16T06:00:00Z", "worker hung"),
          fault("bench-a", "2026-12-16T06:01:00Z", "worker hung"),
          fault("bench-b", "2026-12-16T06:02:00Z", " No device "),
          update("bench-b", "2026-12-16T06:03:00Z", 5000)},
         1,
         0,
         3,
         5,
         {{"worker hung", 2}, {" No device ", 1}},
         ""},
        {"a negative duration",
         {update("bench-a", "2026-12-16T06:00:00Z", -22000)},
         0,
         0,
         0,
         0,
         {},
         // The databases name the record, the CSV files its line.
         "record"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string index = std::to_string(++n);
        // Each case gets its own CSV folder and SQLite file, and postgresStore empties the server
        // first, so no case sees another's records.
        for (const std::string& address :
             {csvStore(c.records, "csv" + index), sqliteStore(c.records, "case" + index),
              postgresStore(c.records)}) {
            SCOPED_TRACE(address);
            int status = 0;
            const auto source = openResultSource(address, stderr, status);
            ASSERT_TRUE(source);
            ReportFigures figures;
            const bool gathered = source->gatherReport({}, figures);
            // A set that must be refused is refused by every store, with the given word in the
            // error.
            if (!c.refusal.empty()) {
                EXPECT_FALSE(gathered);
                EXPECT_NE(source->error().find(c.refusal), std::string::npos) << source->error();
                continue;
            }
            ASSERT_TRUE(gathered) << source->error();
            EXPECT_EQ(figures.programmed, c.programmed);
            EXPECT_EQ(figures.failed, c.failed);
            EXPECT_EQ(figures.noDevice, c.noDevice);
            EXPECT_EQ(figures.benchSeconds, c.benchSeconds);
            EXPECT_EQ(figures.noDeviceCauses, c.causes);
            // A rate per hour is given only when the bench time exceeds the floor.
            EXPECT_EQ(figures.programmedPerHour().has_value(),
                      c.benchSeconds > ReportFigures::perHourFloorSeconds);
            if (figures.failed > 0)
                EXPECT_LT(*figures.yield(), 1.0);
        }
    }
}

// A reading connection after each of whose questions a station records one more failed
// device through a connection of its own.
class StationWritingMeanwhile : public SqlSession {
  public:
    // Forwards every call to the reader. After each query it appends one more failed record on
    // bench-new through the station's own connection, each one second later than the one before.
    StationWritingMeanwhile(SqliteDatabase& reader, SqliteStore& station)
        : reader_(reader), station_(station) {}
    SqlDialect dialect() const override { return reader_.dialect(); }
    bool execute(const std::string& sql) override { return reader_.execute(sql); }
    bool run(const std::string& sql, const SqlParameters& parameters,
             const SqlRowHandler& row) override {
        const bool answered = reader_.run(sql, parameters, row);
        StationRecord record = update("bench-new", "2026-12-16T09:00:00Z", 4000, false);
        record.time += ++written_;
        EXPECT_TRUE(station_.append(record)) << station_.error();
        return answered;
    }
    const std::string& error() const override { return reader_.error(); }

  private:
    SqliteDatabase& reader_;
    SqliteStore& station_;
    int written_ = 0;
};

TEST_F(ReportFiguresTest, APageIsOneSnapshotWhileStationsWrite) {
    // The address minus its "sqlite:" prefix is the file path.
    const std::string path = sqliteStore().substr(std::string("sqlite:").size());
    SqliteStore station;
    ASSERT_TRUE(station.open(path)) << station.error();
    SqliteDatabase reader;
    ASSERT_TRUE(reader.openForReading(path)) << reader.error();
    StationWritingMeanwhile session(reader, station);
    ReportFigures figures;
    std::string why;
    // If the figures came from several states of the table, the verdict table, the failure count
    // and the latest failure would not agree with the 12 failures first written.
    ASSERT_TRUE(gatherReport(session, {}, figures, why)) << why;
    long long listed = 0;
    for (const VerdictCount& verdict : figures.failures)
        listed += verdict.count;
    EXPECT_EQ(listed, figures.failed) << "the verdict table sums to the total";
    EXPECT_EQ(figures.failed, 12) << "the records as the page's first question found them";
    EXPECT_EQ(figures.lastFailures.front().time, lineRecord(57).time);
}

// A day is the plant's: a night shift at UTC-6 is one day, a day that changes to summer
// time is one day, in every store alike.
TEST_F(ReportFiguresTest, DaysAreThePlantsInItsZone) {
    KV_REQUIRE_POSTGRES(postgres);
    // In December Chicago is at UTC−6, so all three December times fall on its 2026-12-16, and
    // Rome at +1 puts all three on 2026-12-17. In March, Rome puts 23:30Z on the 29th and 22:30Z
    // on the 30th, while Chicago, already at −5, puts them on the 28th and 29th.
    const std::vector<StationRecord> records = {update("bench-a", "2026-12-16T23:30:00Z", 4000),
                                                update("bench-a", "2026-12-17T00:30:00Z", 4000),
                                                update("bench-a", "2026-12-17T05:30:00Z", 4000),
                                                // Rome goes from +1 to +2 at 2026-03-29T01:00:00Z.
                                                update("bench-a", "2026-03-28T23:30:00Z", 4000),
                                                update("bench-a", "2026-03-29T21:30:00Z", 4000),
                                                update("bench-a", "2026-03-29T22:30:00Z", 4000)};
    struct Case {
        std::string zone;
        // Pairs of day and programmed count, in the order the figures list them.
        std::vector<std::pair<std::string, long long>> days;
    };
    const Case cases[] = {
        {"UTC", {{"2026-03-28", 1}, {"2026-03-29", 2}, {"2026-12-16", 1}, {"2026-12-17", 2}}},
        {"America/Chicago", {{"2026-03-28", 1}, {"2026-03-29", 2}, {"2026-12-16", 3}}},
        {"Europe/Rome", {{"2026-03-29", 2}, {"2026-03-30", 1}, {"2026-12-17", 3}}},
    };
    const std::string addresses[] = {csvStore(records), sqliteStore(records),
                                     postgresStore(records)};
    for (const Case& c : cases) {
        ResultQuery query;
        query.timeZone = c.zone;
        for (const std::string& address : addresses) {
            SCOPED_TRACE(c.zone + " " + address);
            const ReportFigures figures = figuresOf(address, query);
            std::vector<std::pair<std::string, long long>> days;
            for (const DayCount& day : figures.days)
                days.emplace_back(day.day, day.programmed);
            EXPECT_EQ(days, c.days);
        }
    }
}

// A field that cannot be its column's stops the report, naming the file and the line:
// a device's code of "zz" is no "no device", a duration of "x" no 0.
TEST_F(ReportFiguresTest, AnUnreadableCsvFieldStopsTheReportAtItsLine) {
    const std::string header = recordCsvHeader();
    const std::string good = recordCsvLine(update("bench-a", "2026-12-16T06:00:00Z", 4000, false));
    // Splits the good line on every comma, swaps one cell and joins again with commas. A comma
    // inside a quoted field would be put back by the join, but it would shift the column numbers.
    const auto fields = [&](std::size_t column, const std::string& text) {
        std::vector<std::string> cells;
        std::string cell;
        for (char c : good.substr(0, good.find_last_not_of("\r\n") + 1)) {
            if (c == ',') {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        cells.push_back(cell);
        cells.at(column) = text;
        std::string line;
        for (const std::string& each : cells)
            line += (line.empty() ? "" : ",") + each;
        return line + "\n";
    };
    // Columns 5, 15 and 16 are code, duration_ms and resends in the header's order.
    const std::pair<std::size_t, std::string> bad[] = {
        {5, "zz"}, {15, "x"}, {15, "-22000"}, {16, "q"}};
    for (const auto& [column, text] : bad) {
        SCOPED_TRACE(text);
        // A folder per case, so each source reads only its one file, whose third line is the bad
        // one.
        const std::string place = folder.path() + "/bad" + std::to_string(column) + text;
        std::filesystem::create_directories(place);
        std::ofstream(place + "/station-2026-12-16.csv") << header << good << fields(column, text);
        int status = 0;
        const auto source = openResultSource("csv:" + place, stderr, status);
        ASSERT_TRUE(source);
        ReportFigures figures;
        EXPECT_FALSE(source->gatherReport({}, figures));
        EXPECT_NE(source->error().find("station-2026-12-16.csv, line 3"), std::string::npos)
            << source->error();
    }
}

TEST_F(ReportFiguresTest, ThePageOrTheReasonForEachInput) {
    const std::string csv = csvStore();
    const std::string newer = folder.path() + "/newer.db";
    {
        SqliteStore store;
        ASSERT_TRUE(store.open(newer));
    }
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.openForRecords(newer));
        // A schema version above this program's makes the SQLite store refuse to be read.
        ASSERT_TRUE(db.execute("UPDATE kestrovan_schema SET version = 9"));
    }
    ResultQuery later;
    later.since = *parseIsoTime("2027-01-01");
    struct Case {
        std::string address;
        ResultQuery query;
        int status;
        std::string says;
    };
    // Status 0 means the page was written, 1 that the store could not be read and 2 that the
    // address names no known kind of store.
    const Case cases[] = {
        {csv, {}, 0, ""},
        {csv, later, 0, ""},
        {"mysql://db/factory", {}, 2, "unknown result store"},
        {"csv:" + folder.path() + "/none", {}, 1, "no station CSV file there"},
        {"sqlite:" + newer, {}, 1, "newer than this program's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const std::string page = folder.path() + "/report.html";
        // The old page is removed first, so whether the file exists shows whether this run wrote
        // it.
        std::remove(page.c_str());
        char* errorText = nullptr;
        std::size_t errorSize = 0;
        std::FILE* err = open_memstream(&errorText, &errorSize);
        const int status = reportResults(c.address, c.query, page, stdout, err);
        // open_memstream updates the buffer and its size when the stream is closed, so they are
        // read only after fclose and freed after copying.
        std::fclose(err);
        const std::string error(errorText, errorSize);
        std::free(errorText);
        EXPECT_EQ(status, c.status) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        std::ifstream written(page);
        EXPECT_EQ(written.good(), c.status == 0) << "a page only when the store was read";
        if (c.status == 0) {
            const std::string html((std::istreambuf_iterator<char>(written)), {});
            EXPECT_EQ(html.find("<script"), std::string::npos);
            // A span from 2027 holds no records, and then the page has no svg.
            EXPECT_EQ(html.find("<svg") == std::string::npos, c.query.since.has_value())
                << "charts only when the span holds records";
        }
    }
}

// A report of last week reads last week's daily files (and a day each side), not a
// damaged one of years ago.
TEST_F(ReportFiguresTest, CsvFilesOutsideTheSpanAreNotRead) {
    const std::string csv = csvStore();
    std::ofstream(folder.path() + "/csv/station-2020-03-01.csv") << recordCsvHeader() << "cut,\n";
    int status = 0;
    const auto source = openResultSource(csv, stderr, status);
    ASSERT_TRUE(source);
    ReportFigures figures;
    EXPECT_FALSE(source->gatherReport({}, figures)) << "all records: the damaged file is read";
    EXPECT_NE(source->error().find("station-2020-03-01.csv, line 2"), std::string::npos);
    ResultQuery lastDays;
    lastDays.since = *parseIsoTime("2026-12-17");
    ASSERT_TRUE(source->gatherReport(lastDays, figures)) << source->error();
    // Records from 2026-12-17 are n from 20 to 59, 40 of them, less 29, 44 and 59, which had no
    // device: 37.
    EXPECT_EQ(figures.devices(), 37);
    ResultQuery before;
    before.until = *parseIsoTime("2020-02-28");
    // The span ends more than a day before the damaged file's date, so that file is not read and
    // the gathering succeeds.
    EXPECT_TRUE(source->gatherReport(before, figures)) << source->error();
}

// --output: the page replaces the target whole, keeps its permissions, never writes
// through a link planted beside it, and says why when it cannot write.
TEST_F(ReportFiguresTest, TheOutputReplacesItsTargetSafely) {
    const std::string csv = csvStore();
    const std::string page = folder.path() + "/report.html";
    const std::string victim = folder.path() + "/victim";
    std::ofstream(victim) << "keep";
    // A link named as the page plus ".part" points at another file, whose text must stay "keep".
    std::filesystem::create_symlink(victim, page + ".part");
    std::ofstream(page) << "old";
    // Permissions the default for a new file may not give, so the check below shows that they were
    // carried over.
    std::filesystem::permissions(page, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    const auto run = [&](const std::string& output) {
        char* errorText = nullptr;
        std::size_t errorSize = 0;
        std::FILE* err = open_memstream(&errorText, &errorSize);
        const int status = reportResults(csv, {}, output, stdout, err);
        std::fclose(err);
        const std::string error(errorText, errorSize);
        std::free(errorText);
        return std::make_pair(status, error);
    };
    // Two runs at once each write a file of their own and rename it.
    std::pair<int, std::string> other;
    std::thread second([&] { other = run(page); });
    const auto first = run(page);
    second.join();
    EXPECT_EQ(first.first, 0) << first.second;
    EXPECT_EQ(other.first, 0) << other.second;
    std::ifstream written(page);
    const std::string html((std::istreambuf_iterator<char>(written)), {});
    EXPECT_TRUE(html.ends_with("</html>\n"));
    std::ifstream planted(victim);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(planted)), {}), "keep")
        << "the link beside the target is not written through";
    EXPECT_EQ(std::filesystem::status(page).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read)
        << "the old page's permissions are kept";
    std::size_t leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        leftovers += entry.path().filename().string().starts_with("report.html.") ? 1 : 0;
    EXPECT_EQ(leftovers, 1u) << "only the planted link is left beside the page";

    // A folder as the output cannot be written: status 1, with the system's text for EISDIR.
    const auto [status, error] = run(folder.path());
    EXPECT_EQ(status, 1);
    EXPECT_NE(error.find(std::strerror(EISDIR)), std::string::npos) << error;
}

} // namespace
} // namespace kv
