#include "results/record_columns.h"

#include "results/record_csv.h"
#include "results/schema.h"

#include <charconv>

namespace kv {
namespace {

// The columns of every schema version, the firmware columns of version 3 on, and the
// package's "made at" of version 4 on.
constexpr const char* firstColumns =
    "record_id, time, station, port, usb_serial, usb_location, device, code, bios, board, "
    "prep, image_column, image_row, image_bytes, image_sha256, verdict, success, duration_ms, "
    "resends";
constexpr const char* firmwareColumns = "firmware_name, firmware_release, firmware_sha256";
constexpr const char* madeAtColumn = "firmware_made_at";

std::string placeholder(SqlDialect dialect, std::size_t number) {
    return (dialect == SqlDialect::sqlite ? "?" : "$") + std::to_string(number);
}

std::optional<std::string> optionalText(const std::optional<int>& value) {
    return value ? std::optional<std::string>(std::to_string(*value)) : std::nullopt;
}

std::optional<int> optionalNumber(const std::optional<std::string>& text) {
    int value = 0;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

bool failed(const SqlSession& session, std::string& why) {
    why = "cannot read the store: " + session.error();
    return false;
}

// libpq holds the whole result of a statement in memory: a cursor on the server hands
// the rows over a batch at a time instead.
bool readThroughCursor(SqlSession& session, const std::string& sql, const SqlParameters& parameters,
                       const SqlRowHandler& row, std::string& why) {
    constexpr int batch = 1000;
    if (!session.execute("BEGIN READ ONLY"))
        return failed(session, why);
    bool ok = session.run("DECLARE kestrovan_export NO SCROLL CURSOR FOR " + sql, parameters);
    // A batch short of full is the last one.
    for (int rows = batch; ok && rows == batch;) {
        rows = 0;
        ok = session.run("FETCH FORWARD " + std::to_string(batch) + " FROM kestrovan_export", {},
                         [&](const SqlRow& column) {
                             ++rows;
                             row(column);
                         });
    }
    if (!ok) {
        failed(session, why);
        session.execute("ROLLBACK");
        return false;
    }
    return session.execute("COMMIT") || failed(session, why);
}

} // namespace

const std::string& recordColumnsSql() {
    static const std::string columns =
        std::string(firstColumns) + ", " + firmwareColumns + ", " + madeAtColumn;
    return columns;
}

std::string insertRecordSql(SqlDialect dialect) {
    std::string sql = "INSERT INTO station_records (" + recordColumnsSql() + ") VALUES (";
    for (std::size_t i = 1; i <= recordColumnCount; ++i)
        sql += (i > 1 ? ", " : "") + placeholder(dialect, i);
    sql += ")";
    if (dialect == SqlDialect::postgresql)
        sql += " ON CONFLICT (record_id) DO NOTHING";
    return sql;
}

RecordValues recordValues(const StationRecord& record) {
    return {record.recordId,
            isoTime(record.time),
            record.stationName,
            "COM" + std::to_string(record.comNumber),
            record.usbSerial,
            record.usbLocation,
            record.device,
            optionalText(record.code),
            optionalText(record.bios),
            optionalText(record.board),
            optionalText(record.prep),
            optionalText(record.imageColumn),
            optionalText(record.imageRow),
            optionalText(record.imageBytes),
            record.imageSha256,
            record.verdict,
            record.success ? "1" : "0",
            std::to_string(record.durationMs),
            std::to_string(record.resends),
            record.firmwareName,
            record.firmwareRelease,
            record.firmwareSha256,
            record.firmwareMadeAt};
}

RecordSelect recordFilter(SqlDialect dialect, const ResultQuery& query) {
    const bool sqlite = dialect == SqlDialect::sqlite;
    RecordSelect filter{" FROM station_records WHERE true", {}};
    const auto condition = [&](const std::string& test, std::string value) {
        filter.parameters.push_back(std::move(value));
        filter.sql += " AND " + test + placeholder(dialect, filter.parameters.size()) +
                      (sqlite ? "" : (test.starts_with("time") ? "::timestamptz" : ""));
    };
    if (query.since)
        condition("time >= ", isoTime(*query.since));
    if (query.until)
        condition("time < ", isoTime(*query.until));
    if (query.stationName)
        condition("station = ", *query.stationName);
    if (query.failedOnly)
        filter.sql += sqlite ? " AND success = 0" : " AND NOT success";
    return filter;
}

RecordSelect selectRecords(SqlDialect dialect, const ResultQuery& query, int schemaVersion) {
    RecordSelect select = recordFilter(dialect, query);
    select.sql = (dialect == SqlDialect::sqlite
                      ? std::string("SELECT ") + firstColumns
                      : std::string("SELECT record_id::text, to_char(time AT TIME ZONE 'UTC', "
                                    "'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), station, port, usb_serial, "
                                    "usb_location, device, code, bios, board, prep, image_column, "
                                    "image_row, image_bytes, image_sha256, verdict, success::int, "
                                    "duration_ms, resends")) +
                 ", " + (schemaVersion >= firmwareColumnsVersion ? firmwareColumns : "'', '', ''") +
                 ", " + (schemaVersion >= madeAtColumnVersion ? madeAtColumn : "''") + select.sql +
                 " ORDER BY time, record_id";
    return select;
}

StationRecord recordFromRow(const SqlRow& column) {
    const auto text = [&](int i) { return column(i).value_or(std::string()); };
    StationRecord record;
    record.recordId = text(0);
    record.time = parseIsoTime(text(1)).value_or(0);
    record.stationName = text(2);
    const std::string port = text(3);
    record.comNumber = optionalNumber(port.size() > 3 ? port.substr(3) : std::string()).value_or(0);
    record.usbSerial = text(4);
    record.usbLocation = text(5);
    record.device = text(6);
    std::optional<int>* const numbers[] = {&record.code,      &record.bios,        &record.board,
                                           &record.prep,      &record.imageColumn, &record.imageRow,
                                           &record.imageBytes};
    for (int i = 0; i < 7; ++i)
        *numbers[i] = optionalNumber(column(7 + i));
    record.imageSha256 = text(14);
    record.verdict = text(15);
    record.success = text(16) == "1";
    record.durationMs = optionalNumber(column(17)).value_or(0);
    record.resends = optionalNumber(column(18)).value_or(0);
    record.firmwareName = text(19);
    record.firmwareRelease = text(20);
    record.firmwareSha256 = text(21);
    record.firmwareMadeAt = text(22);
    return record;
}

bool readRecords(SqlSession& session, const ResultQuery& query,
                 const std::function<void(const StationRecord&)>& each, std::string& why) {
    // A store is read without upgrading it: an older one lacks the later columns.
    const auto version = session.queryNumber("SELECT max(version) FROM kestrovan_schema");
    if (!version)
        return failed(session, why);
    const RecordSelect select = selectRecords(session.dialect(), query, static_cast<int>(*version));
    const SqlParameters parameters(select.parameters.begin(), select.parameters.end());
    const SqlRowHandler row = [&](const SqlRow& column) { each(recordFromRow(column)); };
    if (session.dialect() == SqlDialect::postgresql)
        return readThroughCursor(session, select.sql, parameters, row, why);
    return session.run(select.sql, parameters, row) || failed(session, why);
}

} // namespace kv
