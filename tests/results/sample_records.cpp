/*
 * Builds deterministic StationRecords from an index and writes records into stores of schema
 * versions that lack the firmware columns. It also runs the export in-process, catching its
 * standard output and error in strings. insertOlderRecord takes the prefix of the current column
 * list up to the firmware columns. makeOlderOutbox uses it to leave a record queued in an older
 * outbox, and the tests compare what they read back with sampleRecord and withoutFirmware.
 */
#include "tests/results/sample_records.h"

#include "results/record_columns.h"
#include "results/record_csv.h"
#include "results/result_export.h"
#include "results/schema.h"
#include "results/sqlite_database.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace kv::test {

StationRecord sampleRecord(int n) {
    StationRecord record;
    record.time = *parseIsoTime("2026-12-16T07:00:00Z") + 60 * n;
    // Port, serial and location cycle with n % 3, so n = 4 is COM34 with serial A10KZP1.
    record.comNumber = 33 + n % 3;
    record.usbSerial = "A10KZP" + std::to_string(n % 3);
    record.usbLocation = "1-1." + std::to_string(n % 3);
    record.device = n % 2 ? "33FJ64" : "18F26k80";
    record.code = n % 2 ? 0x48 : 0xFC;
    record.bios = 9;
    record.board = 1;
    record.prep = 4;
    record.imageColumn = 1;
    record.imageRow = n % 2;
    record.imageBytes = 65536;
    record.imageSha256 = std::string(64, n % 2 ? 'a' : 'b');
    // Records n = 2, 5, 8 and so on fail, with a verdict that starts with = and holds quotes and a
    // newline.
    const bool failed = n % 3 == 2;
    record.verdict = failed ? "=1+1 \"CHK\"\nError" : " Program OK ";
    record.success = !failed;
    record.durationMs = 4000 + n;
    record.resends = failed ? 5 : 0;
    record.stationName = n % 2 ? "bench-b" : "bench-a";
    char id[40];
    // The id ends in n zero-padded to 12 digits, so each n has its own id.
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    record.recordId = id;
    // Every fourth record was made with the build's own firmware; the package names hold
    // commas, quotes and text beyond ASCII, and a release may start as a formula would.
    if (n % 4 != 0) {
        record.firmwareName = n % 2 ? "Pumpe \"Nord\", Größe 3" : "línea-2, ¼ \"B\"";
        record.firmwareRelease = n % 3 ? "2.4." + std::to_string(n) : "-rc.1 (2026-12-01)";
        constexpr std::string_view hex = "0123456789abcdef";
        for (int i = 0; i < 64; ++i)
            record.firmwareSha256 += hex[static_cast<std::size_t>(i * 7 + n) % hex.size()];
        record.firmwareMadeAt = "2026-12-" + std::to_string(10 + n % 10) + "T08:00:00Z";
    }
    return record;
}

bool insertOlderRecord(SqlSession& session, const StationRecord& record) {
    const std::string& columns = recordColumnsSql();
    // Relies on the firmware columns coming last in the list; without ", firmware_name", find
    // gives npos and the whole list is kept.
    const std::string older = columns.substr(0, columns.find(", firmware_name"));
    std::string sql = "INSERT INTO station_records (" + older + ") VALUES (";
    // One more column than commas, so "a, b, c" is three.
    const std::size_t count =
        static_cast<std::size_t>(std::count(older.begin(), older.end(), ',')) + 1;
    for (std::size_t i = 1; i <= count; ++i)
        sql += (i > 1 ? ", " : "") +
               std::string(session.dialect() == SqlDialect::sqlite ? "?" : "$") + std::to_string(i);
    const RecordValues values = recordValues(record);
    // Only the first count values are bound, so recordValues must keep the order of the column
    // list.
    return session.run(sql + ")", SqlParameters(values.begin(), values.begin() + count));
}

bool makeOlderOutbox(const std::string& path, int version, const StationRecord& record,
                     std::string& why) {
    SqliteDatabase outbox;
    const bool made = outbox.openForRecords(path) && upgradeSchemaTo(outbox, version, why) &&
                      insertOlderRecord(outbox, record) &&
                      outbox.run("INSERT INTO outbox (record_id) VALUES (?1)", {record.recordId});
    // why keeps a message that upgradeSchemaTo set; otherwise the database's own error fills it.
    if (!made && why.empty())
        why = outbox.error();
    return made;
}

StationRecord withoutFirmware(StationRecord record) {
    record.firmwareName.clear();
    record.firmwareRelease.clear();
    record.firmwareSha256.clear();
    record.firmwareMadeAt.clear();
    return record;
}

Exported exportOf(const std::string& address, const ResultQuery& query) {
    Exported exported;
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    exported.status = exportResults(address, query, out, err);
    // open_memstream fills its buffer and size only on flush or close, so both streams are closed
    // before the text is copied; the buffers are then the caller's to free.
    std::fclose(out);
    std::fclose(err);
    exported.text.assign(outText, outSize);
    exported.error.assign(errText, errSize);
    std::free(outText);
    std::free(errText);
    return exported;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline; a last line without one still counts, and empty text gives no
    // lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace kv::test
