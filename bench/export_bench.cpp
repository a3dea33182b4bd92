// kestrovan --results-export of 100,000 records from each backend: daily CSV files, an
// SQLite file and a PostgreSQL server of its own (started for the run). Prints the time
// of each export (the median of the rounds); passes or fails nothing.
#include "bench/bench_figures.h"
#include "results/postgres_connection.h"
#include "results/record_columns.h"
#include "results/record_csv.h"
#include "results/result_export.h"
#include "results/schema.h"
#include "results/sqlite_database.h"
#include "tests/results/sample_records.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int recordCount = kv::bench::scaled(100000, 500);
const int rounds = kv::bench::scaled(5, 1);

kv::StationRecord benchRecord(int n) {
    kv::StationRecord record = kv::test::sampleRecord(n % 1000);
    record.time += n / 1000 * 60000;
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    record.recordId = id;
    return record;
}

struct ExportTime {
    double wallMs = 0;
    // This process's CPU time: on a busy machine the wall time also counts the waits.
    double cpuMs = 0;
};

// The median times of exporting address to a discarded stream, and its line count.
ExportTime exportTimes(const std::string& address, std::size_t& lines) {
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int round = 0; round < rounds; ++round) {
        char* text = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        const auto start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        const int status = kv::exportResults(address, {}, out, stderr);
        std::fclose(out);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        cpuTimes.push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        lines = static_cast<std::size_t>(std::count(text, text + size, '\n'));
        std::free(text);
        if (status != 0)
            std::exit(1);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    return {times[times.size() / 2], cpuTimes[cpuTimes.size() / 2]};
}

// Brings the store's schema up and fills it in one transaction (the bench measures the
// export, not 100,000 synced commits).
bool fill(kv::SqlSession& store) {
    std::string why;
    if (!kv::upgradeSchema(store, why)) {
        std::fprintf(stderr, "bench: %s\n", why.c_str());
        return false;
    }
    const std::string insert = kv::insertRecordSql(store.dialect());
    bool ok = store.execute("BEGIN");
    for (int n = 0; ok && n < recordCount; ++n) {
        const auto values = kv::recordValues(benchRecord(n));
        ok = store.run(insert, {values.begin(), values.end()});
    }
    ok = ok && store.execute("COMMIT");
    if (!ok)
        std::fprintf(stderr, "bench: %s\n", store.error().c_str());
    return ok;
}

} // namespace

int main() {
    kv::test::TempDir folder;
    std::ofstream csv(folder.path() + "/station-2026-12-16.csv");
    csv << kv::recordCsvHeader();
    for (int n = 0; n < recordCount; ++n)
        csv << kv::recordCsvLine(benchRecord(n));
    csv.close();
    std::printf("%-30s %10s %10s %10s\n", "export of 100,000 records", "wall ms", "cpu ms",
                "lines");
    std::size_t lines = 0;
    const ExportTime csvMs = exportTimes("csv:" + folder.path(), lines);
    std::printf("%-30s %10.0f %10.0f %10zu\n", "csv:DIR", csvMs.wallMs, csvMs.cpuMs, lines);

    kv::SqliteDatabase sqlite;
    if (!sqlite.openForRecords(folder.path() + "/results.db") || !fill(sqlite))
        return 1;
    const ExportTime sqliteMs = exportTimes("sqlite:" + folder.path() + "/results.db", lines);
    std::printf("%-30s %10.0f %10.0f %10zu\n", "sqlite:PATH", sqliteMs.wallMs, sqliteMs.cpuMs,
                lines);

    auto& server = kv::test::PostgresServer::shared();
    kv::PostgresConnection postgres;
    if (!server.missing().empty() || !server.failure().empty() || !postgres.connect(server.uri())) {
        std::printf("%-30s %10s\n", "postgresql:// (no server)", "-");
        return 0;
    }
    if (!fill(postgres))
        return 1;
    const ExportTime postgresMs = exportTimes(server.uri(), lines);
    std::printf("%-30s %10.0f %10.0f %10zu\n", "postgresql://", postgresMs.wallMs, postgresMs.cpuMs,
                lines);
    return 0;
}
