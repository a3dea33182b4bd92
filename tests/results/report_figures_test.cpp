// The figures of a yield report, gathered from each of the three stores filled with the
// same known records: two stations over three days, two device kinds, failures of two
// verdicts, and records where no device answered.
#include "report/result_report.h"
#include "results/postgres_connection.h"
#include "results/record_columns.h"
#include "results/record_csv.h"
#include "results/result_source.h"
#include "results/schema.h"
#include "results/sqlite_database.h"
#include "results/sqlite_store.h"
#include "tests/results/sample_records.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace kv {
namespace {

constexpr int recordCount = 60;

// Record n: 20 a day from 2026-12-16 08:00 UTC, a minute apart; bench-a and bench-b in
// turn; every third a 33FJ64; " Program Error " and " CHK Error !! " on bench-b; no
// device on every fifteenth.
StationRecord lineRecord(int n) {
    StationRecord record = test::sampleRecord(0);
    record.time = *parseIsoTime("2026-12-16T08:00:00Z") + n / 20 * 86400 + n * 60;
    record.stationName = n % 2 ? "bench-b" : "bench-a";
    record.usbSerial = "A10KZP" + std::to_string(n % 3);
    record.durationMs = 4000 + n * 37 % 900;
    record.resends = n % 4;
    record.device = n % 3 == 0 ? "33FJ64" : "18F26k80";
    record.code = n % 3 == 0 ? 0x48 : 0xFC;
    record.imageSha256 = std::string(64, n % 3 == 0 ? 'a' : 'b');
    record.success = n % 10 != 3 && n % 10 != 7;
    record.verdict = n % 10 == 3   ? " Program Error "
                     : n % 10 == 7 ? " CHK Error !! "
                                   : " Program OK ";
    if (n % 15 == 14) {
        record.device.clear();
        record.code = record.bios = record.board = record.prep = std::nullopt;
        record.success = false;
        record.resends = 0;
        record.verdict = " Invalid Port Com ";
    }
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    record.recordId = id;
    return record;
}

class ReportFiguresTest : public ::testing::Test {
  protected:
    // The daily files, as the station writes them.
    std::string csvStore() {
        for (int n = 0; n < recordCount; ++n) {
            const StationRecord record = lineRecord(n);
            const std::string path =
                folder.path() + "/station-" + isoTime(record.time).substr(0, 10) + ".csv";
            const bool fresh = !std::ifstream(path).good();
            std::ofstream(path, std::ios::app)
                << (fresh ? recordCsvHeader() : "") << recordCsvLine(record);
        }
        return "csv:" + folder.path();
    }
    std::string sqliteStore() {
        const std::string path = folder.path() + "/results.db";
        SqliteStore store;
        EXPECT_TRUE(store.open(path)) << store.error();
        for (int n = 0; n < recordCount; ++n)
            EXPECT_TRUE(store.append(lineRecord(n))) << store.error();
        return "sqlite:" + path;
    }
    std::string postgresStore() {
        PostgresConnection server;
        EXPECT_TRUE(server.connect(postgres.uri())) << server.error();
        std::string why;
        EXPECT_TRUE(server.execute("DROP TABLE IF EXISTS station_records, kestrovan_schema"));
        EXPECT_TRUE(upgradeSchema(server, why)) << why;
        for (int n = 0; n < recordCount; ++n) {
            const RecordValues values = recordValues(lineRecord(n));
            EXPECT_TRUE(
                server.run(insertRecordSql(SqlDialect::postgresql), {values.begin(), values.end()}))
                << server.error();
        }
        return postgres.uri();
    }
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
    EXPECT_EQ(figures.benchSeconds, 6384);
    EXPECT_EQ(figures.stations, (std::vector<std::string>{"bench-a", "bench-b"}));
    EXPECT_EQ(isoTime(*figures.first), "2026-12-16T08:00:00Z");
    EXPECT_EQ(isoTime(*figures.last), "2026-12-18T08:59:00Z");
    ASSERT_EQ(figures.days.size(), 6u);
    EXPECT_EQ(figures.days[3], (DayCount{"2026-12-17", "bench-b", 5, 4, 1}));
    EXPECT_EQ(figures.failures,
              (std::vector<VerdictCount>{{" CHK Error !! ", 6}, {" Program Error ", 6}}));
    EXPECT_EQ(figures.durations, (std::vector<DurationSpread>{
                                     {"18F26k80", std::string(64, 'b'), 28, 4037, 4284, 4740},
                                     {"33FJ64", std::string(64, 'a'), 16, 4087, 4444, 4876}}));
    EXPECT_EQ(figures.resendsPerAdapter.front(), (ResendCount{"A10KZP0", 20, 30}));
    EXPECT_EQ(figures.resendsPerAdapter.back(), (ResendCount{"A10KZP2", 16, 24}));
    ASSERT_EQ(figures.resendsPerDay.size(), 3u);
    ASSERT_EQ(figures.lastFailures.size(), 12u);
    EXPECT_EQ(figures.lastFailures.front().time, lineRecord(57).time);
    EXPECT_EQ(figures.lastFailures.front().port, "COM33");

    EXPECT_EQ(figuresOf(sqliteStore()), figures) << "sqlite: the same figures";
    EXPECT_EQ(figuresOf(postgresStore()), figures) << "postgresql: the same figures";

    // A span and a station, asked of each store alike.
    ResultQuery query;
    query.since = *parseIsoTime("2026-12-17");
    query.stationName = "bench-b";
    const ReportFigures narrowed = figuresOf(csv, query);
    EXPECT_EQ(narrowed.devices(), 18);
    EXPECT_EQ(figuresOf("sqlite:" + folder.path() + "/results.db", query), narrowed);
    EXPECT_EQ(figuresOf(postgres.uri(), query), narrowed);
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
        std::remove(page.c_str());
        char* errorText = nullptr;
        std::size_t errorSize = 0;
        std::FILE* err = open_memstream(&errorText, &errorSize);
        const int status = reportResults(c.address, c.query, page, stdout, err);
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
            EXPECT_EQ(html.find("<svg") == std::string::npos, c.query.since.has_value())
                << "charts only when the span holds records";
        }
    }
}

} // namespace
} // namespace kv
