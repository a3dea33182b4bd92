/*
 * Turns station records into rows of the station_records table and back, for both the SQLite
 * outbox and the PostgreSQL server. Writing goes through insertRecordSql and recordValues, whose
 * 23 values follow recordColumnsSql's order. Reading starts from recordFilter; selectRecords or
 * selectReportRecords then put a SELECT in front that yields the same 23 columns in the same
 * places, whatever the dialect or schema version. recordFromRow reads those places back, and
 * streamRows and streamRecords carry rows to it, through a server cursor on PostgreSQL.
 * readRecords ties these together and, on PostgreSQL, holds the transaction that the cursor needs.
 */
#include "results/record_columns.h"

#include "results/record_csv.h"
#include "results/schema.h"

#include <charconv>
#include <string_view>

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

// PostgreSQL hands a timestamptz back in its own form: this yields the "2026-12-16T07:01:03Z" form
// that recordFromRow's parseIsoTime takes.
constexpr const char* postgresTime =
    "to_char(time AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')";

std::string placeholder(SqlDialect dialect, std::size_t number) {
    // Placeholders are numbered in both dialects, so parameter n binds to "?n" or "$n" wherever it
    // appears.
    return (dialect == SqlDialect::sqlite ? "?" : "$") + std::to_string(number);
}

std::optional<std::string> optionalText(const std::optional<int>& value) {
    return value ? std::optional<std::string>(std::to_string(*value)) : std::nullopt;
}

// The whole text as a number: "-5x" is none.
template <typename Number> std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty text is refused here as well, so an empty field never counts as zero.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<int> optionalNumber(const std::optional<std::string>& text) {
    return text ? wholeNumber<int>(*text) : std::nullopt;
}

// Always returns false, so a caller can write "ok || failed(...)" and keep the session's error in
// why.
bool failed(const SqlSession& session, std::string& why) {
    why = "cannot read the store: " + session.error();
    return false;
}

bool streamRows(SqlSession& session, const RecordSelect& select, const SqlRowHandler& row,
                std::string& why) {
    const SqlParameters parameters(select.parameters.begin(), select.parameters.end());
    if (session.dialect() == SqlDialect::sqlite)
        return session.run(select.sql, parameters, row) || failed(session, why);
    // libpq holds the whole result of a statement in memory: a cursor on the server hands
    // the rows over a batch at a time instead.
    constexpr int batch = 5000;
    // The cursor lives only inside a transaction, which the caller holds; its fixed name allows
    // one open stream per session.
    bool ok =
        session.run("DECLARE kestrovan_records NO SCROLL CURSOR FOR " + select.sql, parameters);
    // A batch short of full is the last one.
    for (int rows = batch; ok && rows == batch;) {
        rows = 0;
        ok = session.run("FETCH FORWARD " + std::to_string(batch) + " FROM kestrovan_records", {},
                         [&](const SqlRow& column) {
                             ++rows;
                             row(column);
                         });
    }
    return (ok && session.execute("CLOSE kestrovan_records")) || failed(session, why);
}

} // namespace

bool streamRecords(SqlSession& session, const RecordSelect& select,
                   const std::function<void(const StationRecord&)>& each, std::string& why) {
    // The first record that cannot be read stops the reading; the rows after it pass by.
    std::optional<std::string> unreadable;
    const SqlRowHandler row = [&](const SqlRow& column) {
        // Later rows are still fetched to the end, so the cursor closes normally; only the first
        // problem is kept.
        if (unreadable)
            return;
        std::string problem;
        if (const auto record = recordFromRow(column, problem))
            each(*record);
        else
            unreadable = problem;
    };
    if (!streamRows(session, select, row, why))
        return false;
    if (unreadable)
        why = *unreadable;
    return !unreadable;
}

const std::string& recordColumnsSql() {
    static const std::string columns =
        std::string(firstColumns) + ", " + firmwareColumns + ", " + madeAtColumn;
    return columns;
}

std::string insertRecordSql(SqlDialect dialect) {
    std::string sql = "INSERT INTO station_records (" + recordColumnsSql() + ") VALUES (";
    // For PostgreSQL this gives "$1, $2, ..., $23"; the count must equal the number of entries in
    // recordValues.
    for (std::size_t i = 1; i <= recordColumnCount; ++i)
        sql += (i > 1 ? ", " : "") + placeholder(dialect, i);
    sql += ")";
    if (dialect == SqlDialect::postgresql)
        sql += " ON CONFLICT (record_id) DO NOTHING";
    return sql;
}

RecordValues recordValues(const StationRecord& record) {
    // Entries follow recordColumnsSql's order; success goes as "1" or "0", and each absent
    // optional number goes as NULL.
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
    // "WHERE true" lets every condition below begin with " AND".
    RecordSelect filter{" FROM station_records WHERE true", {}};
    const auto condition = [&](const std::string& test, std::string value) {
        filter.parameters.push_back(std::move(value));
        // The placeholder number is the parameter count after the push: since and a station give "
        // AND time >= $1::timestamptz AND station = $2". Times are cast on PostgreSQL because
        // every parameter travels as text.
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
    // On PostgreSQL, record_id and success are cast so that recordFromRow gets text and exactly
    // "1" or "0". On an older schema, the empty literals keep the row 23 columns wide, so the
    // column indices of recordFromRow still hold.
    select.sql = (dialect == SqlDialect::sqlite
                      ? std::string("SELECT ") + firstColumns
                      : std::string("SELECT record_id::text, ") + postgresTime +
                            ", station, port, usb_serial, "
                            "usb_location, device, code, bios, board, prep, image_column, "
                            "image_row, image_bytes, image_sha256, verdict, success::int, "
                            "duration_ms, resends") +
                 ", " + (schemaVersion >= firmwareColumnsVersion ? firmwareColumns : "'', '', ''") +
                 ", " + (schemaVersion >= madeAtColumnVersion ? madeAtColumn : "''") + select.sql +
                 " ORDER BY time, record_id";
    return select;
}

RecordSelect selectReportRecords(SqlDialect dialect, const ResultQuery& query) {
    const bool sqlite = dialect == SqlDialect::sqlite;
    RecordSelect select = recordFilter(dialect, query);
    // On SQLite time is taken as stored; on PostgreSQL it is formatted like selectRecords' time.
    // The NULLs and empty literals keep each field at the index that recordFromRow reads.
    select.sql = std::string("SELECT ") + (sqlite ? "record_id, time" : "record_id::text, ") +
                 (sqlite ? "" : postgresTime) +
                 ", station, port, usb_serial, '', device, code, NULL, NULL, NULL, NULL, NULL, "
                 "NULL, image_sha256, verdict, " +
                 (sqlite ? "success" : "success::int") + ", duration_ms, resends, '', '', '', ''" +
                 select.sql + " ORDER BY time";
    return select;
}

std::optional<StationRecord> recordFromRow(const SqlRow& column, std::string& why) {
    const auto text = [&](int i) { return column(i).value_or(std::string()); };
    StationRecord record;
    record.recordId = text(0);
    const auto unreadable = [&](const char* field, const char* problem = "cannot be read") {
        why = "record " + record.recordId + ": its " + field + " " + problem;
        return std::nullopt;
    };
    const auto time = parseIsoTime(text(1));
    if (!time)
        return unreadable("time");
    record.time = *time;
    record.stationName = text(2);
    const std::string port = text(3);
    // The first three characters are skipped: "COM7" gives 7; a port of three characters or fewer,
    // or a tail that is not a number, gives 0 without refusing the record.
    record.comNumber = optionalNumber(port.size() > 3 ? port.substr(3) : std::string()).value_or(0);
    record.usbSerial = text(4);
    record.usbLocation = text(5);
    record.device = text(6);
    const std::pair<const char*, std::optional<int>*> numbers[] = {
        {"code", &record.code},
        {"bios", &record.bios},
        {"board", &record.board},
        {"prep", &record.prep},
        {"image_column", &record.imageColumn},
        {"image_row", &record.imageRow},
        {"image_bytes", &record.imageBytes}};
    // Columns 7 to 13: NULL leaves the field absent, but text that is no whole number, such as
    // "12a" under code, refuses the record with "its code cannot be read".
    for (int i = 0; i < 7; ++i) {
        const auto value = column(7 + i);
        *numbers[i].second = optionalNumber(value);
        if (value && !*numbers[i].second)
            return unreadable(numbers[i].first);
    }
    record.imageSha256 = text(14);
    record.verdict = text(15);
    const std::string success = text(16);
    // Anything else, an empty text included, is refused rather than taken as false.
    if (success != "1" && success != "0")
        return unreadable("success");
    record.success = success == "1";
    const auto durationMs = wholeNumber<std::int64_t>(text(17));
    if (!durationMs)
        return unreadable("duration_ms");
    // A duration below zero is no update's: it would make bench time run backwards.
    if (*durationMs < 0)
        return unreadable("duration_ms", "is negative (no update's)");
    record.durationMs = *durationMs;
    const auto resends = wholeNumber<int>(text(18));
    if (!resends || *resends < 0)
        return unreadable("resends");
    record.resends = *resends;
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
    const bool postgres = session.dialect() == SqlDialect::postgresql;
    // READ ONLY also gives the DECLARE in streamRows the transaction it needs; SQLite runs without
    // one here.
    if (postgres && !session.execute("BEGIN READ ONLY"))
        return failed(session, why);
    if (!streamRecords(session, select, each, why)) {
        // why already holds the reason, so the outcome of ROLLBACK is not checked.
        if (postgres)
            session.execute("ROLLBACK");
        return false;
    }
    return !postgres || session.execute("COMMIT") || failed(session, why);
}

} // namespace kv
