// kestrovan --results-report over a line's records: 1,000,000 in an SQLite file, in a
// PostgreSQL server of its own (started for the run) and in daily CSV files. The
// targets: 3 s for each database, 5 s for the CSV files. Prints the time of each report
// (the median of the rounds) and whether it is within its target; passes or fails nothing.
#include "bench/bench_figures.h"
#include "report/result_report.h"
#include "results/postgres_connection.h"
#include "results/record_csv.h"
#include "results/schema.h"
#include "results/sqlite_database.h"
#include "tests/results/sample_records.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int databaseRecords = kv::bench::scaled(1000000, 2000);
const int csvRecords = kv::bench::scaled(1000000, 2000);
const int rounds = kv::bench::scaled(3, 1);

// Record n of a line of four stations, 20 s apart: every third a 33FJ64, two failures in
// ten, no device on every fiftieth, forty adapters.
kv::StationRecord lineRecord(int n) {
    kv::StationRecord record = kv::test::sampleRecord(n % 3 == 0 ? 1 : 0);
    record.time = 1797379200 + static_cast<std::time_t>(n) * 20;
    record.stationName = "bench-" + std::to_string(n % 4);
    record.usbSerial = "A" + std::to_string(n % 40);
    record.durationMs = 4000 + n * 37 % 900;
    record.resends = n % 4;
    record.success = n % 10 != 3 && n % 10 != 7;
    record.verdict = n % 10 == 3   ? " Program Error "
                     : n % 10 == 7 ? " CHK Error !! "
                                   : " Program OK ";
    if (n % 50 == 49) {
        record.device.clear();
        record.code = std::nullopt;
        record.success = false;
    }
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    record.recordId = id;
    return record;
}

// The columns the fill gives; later columns keep their defaults.
constexpr const char* benchColumns =
    "record_id, time, station, port, usb_serial, usb_location, device, code, bios, board, prep, "
    "image_column, image_row, image_bytes, image_sha256, verdict, success, duration_ms, resends";

// The same records made by the database itself: the bench measures the report, not a
// million inserts from here.
std::string fillSql(kv::SqlDialect dialect) {
    if (dialect == kv::SqlDialect::sqlite)
        return "WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n < " +
               std::to_string(databaseRecords - 1) + ") INSERT INTO station_records (" +
               std::string(benchColumns) +
               ") SELECT printf('00000000-0000-4000-8000-%012d', n), "
               "strftime('%Y-%m-%dT%H:%M:%SZ', 1797379200 + n * 20, 'unixepoch'), "
               "'bench-' || (n % 4), 'COM' || (33 + n % 3), 'A' || (n % 40), '1-1', "
               "CASE WHEN n % 50 = 49 THEN '' WHEN n % 3 = 0 THEN '33FJ64' ELSE '18F26k80' END, "
               "CASE WHEN n % 50 = 49 THEN NULL WHEN n % 3 = 0 THEN 72 ELSE 252 END, 9, 1, 4, 1, "
               "n % 3 = 0, 65536, CASE WHEN n % 3 = 0 THEN 'a' ELSE 'b' END, "
               "CASE WHEN n % 10 = 3 THEN ' Program Error ' WHEN n % 10 = 7 THEN "
               "' CHK Error !! ' ELSE ' Program OK ' END, "
               "n % 50 <> 49 AND n % 10 <> 3 AND n % 10 <> 7, 4000 + n * 37 % 900, n % 4 "
               "FROM seq";
    return "INSERT INTO station_records (" + std::string(benchColumns) +
           ") SELECT ('00000000-0000-4000-8000-' || lpad(n::text, 12, "
           "'0'))::uuid, to_timestamp(1797379200 + n * 20), 'bench-' || (n % 4), 'COM' || (33 + "
           "n % 3), 'A' || (n % 40), '1-1', CASE WHEN n % 50 = 49 THEN '' WHEN n % 3 = 0 THEN "
           "'33FJ64' ELSE '18F26k80' END, CASE WHEN n % 50 = 49 THEN NULL WHEN n % 3 = 0 THEN 72 "
           "ELSE 252 END, 9, 1, 4, 1, (n % 3 = 0)::int, 65536, CASE WHEN n % 3 = 0 THEN 'a' ELSE "
           "'b' END, CASE WHEN n % 10 = 3 THEN ' Program Error ' WHEN n % 10 = 7 THEN "
           "' CHK Error !! ' ELSE ' Program OK ' END, n % 50 <> 49 AND n % 10 <> 3 AND n % 10 <> "
           "7, 4000 + n * 37 % 900, n % 4 FROM generate_series(0, " +
           std::to_string(databaseRecords - 1) + ") AS n";
}

bool fill(kv::SqlSession& store) {
    std::string why;
    const bool filled = kv::upgradeSchema(store, why) && store.execute("BEGIN") &&
                        store.execute(fillSql(store.dialect())) && store.execute("COMMIT") &&
                        store.execute("ANALYZE");
    if (!filled)
        std::fprintf(stderr, "bench: %s%s\n", why.c_str(), store.error().c_str());
    return filled;
}

// The median wall time of a whole report of address, the page discarded.
double reportMs(const std::string& address) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        std::FILE* out = std::fopen("/dev/null", "w");
        const auto start = Clock::now();
        const int status = kv::reportResults(address, {}, std::nullopt, out, stderr);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::fclose(out);
        if (status != 0)
            std::exit(1);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void print(const char* what, double ms, double targetMs) {
    std::printf("%-36s %10.0f %10.0f %s\n", what, ms, targetMs, ms <= targetMs ? "within" : "OVER");
}

} // namespace

int main() {
    kv::test::TempDir folder;
    std::printf("%-36s %10s %10s\n", "report of", "wall ms", "target ms");
    {
        std::ofstream csv;
        std::string day;
        for (int n = 0; n < csvRecords; ++n) {
            const kv::StationRecord record = lineRecord(n);
            if (const std::string today = kv::isoTime(record.time).substr(0, 10); today != day) {
                day = today;
                csv = std::ofstream(folder.path() + "/station-" + day + ".csv");
                csv << kv::recordCsvHeader();
            }
            csv << kv::recordCsvLine(record);
        }
    }
    const std::string count = std::to_string(databaseRecords) + " records, ";
    print((count + "csv:DIR").c_str(), reportMs("csv:" + folder.path()), 5000);

    kv::SqliteDatabase sqlite;
    if (!sqlite.openForRecords(folder.path() + "/results.db") || !fill(sqlite))
        return 1;
    print((count + "sqlite:PATH").c_str(), reportMs("sqlite:" + folder.path() + "/results.db"),
          3000);

    auto& server = kv::test::PostgresServer::shared();
    kv::PostgresConnection postgres;
    if (!server.missing().empty() || !server.failure().empty() || !postgres.connect(server.uri())) {
        std::printf("%-36s %10s\n", "postgresql:// (no server)", "-");
        return 0;
    }
    if (!postgres.execute("SET statement_timeout = 0") || !fill(postgres))
        return 1;
    print((count + "postgresql://").c_str(), reportMs(server.uri()), 3000);
    return 0;
}
