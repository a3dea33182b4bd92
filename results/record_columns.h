#pragma once
// The station_records columns, shared by the SQLite and PostgreSQL backends: the values
// of a record as text parameters (NULL for a field the record lacks), a record from a
// row read back, and the SELECT that an export's query makes.
#include "results/result_store.h"
#include "results/sql_session.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kv {

constexpr std::size_t recordColumnCount = 23;

using RecordValues = std::array<std::optional<std::string>, recordColumnCount>;

// "INSERT INTO station_records (...) VALUES (...)" with one placeholder per column; on
// PostgreSQL a record already there (the same record id) is left as it is.
std::string insertRecordSql(SqlDialect dialect);
RecordValues recordValues(const StationRecord& record);

// The SELECT of the records a query wants from a store of schemaVersion, in export
// order, and its parameters; a store older than the firmware columns gives them empty.
struct RecordSelect {
    std::string sql;
    std::vector<std::string> parameters;
};
RecordSelect selectRecords(SqlDialect dialect, const ResultQuery& query, int schemaVersion);
// The same columns of the records a query wants in order of their time, with only what a
// report reads: the location, the image's place and size, the firmware given empty.
RecordSelect selectReportRecords(SqlDialect dialect, const ResultQuery& query);
// " FROM station_records WHERE ..." of the records a query wants, and its parameters:
// the start of any question about them.
RecordSelect recordFilter(SqlDialect dialect, const ResultQuery& query);

// A row of that SELECT; nothing, with why naming the record and its field, for a field
// that cannot be its column's (SQLite keeps any text in any column), a negative duration
// or resends count among them.
std::optional<StationRecord> recordFromRow(const SqlRow& column, std::string& why);
// Hands each record of select to each inside the transaction the caller holds (on
// PostgreSQL through a cursor, a batch of rows at a time); false with why on failure or
// at the first record that cannot be read.
bool streamRecords(SqlSession& session, const RecordSelect& select,
                   const std::function<void(const StationRecord&)>& each, std::string& why);
// Reads the records a query wants from a store whose schema was checked, a row at a
// time (on PostgreSQL through a cursor, a batch of rows at a time); false with why on
// failure or at the first record that cannot be read.
bool readRecords(SqlSession& session, const ResultQuery& query,
                 const std::function<void(const StationRecord&)>& each, std::string& why);

// The columns in the order of RecordValues, for a SELECT of whole rows.
const std::string& recordColumnsSql();

} // namespace kv
