/*
 * Keeps records in a SQLite file, or reads them back. SqliteStore opens read-write and brings the
 * schema up to date, then appends each record in its own transaction, adding an outbox row when
 * acting as an outbox. SqliteSource opens read-only, accepts only a readable Kestrovan schema, and
 * hands reading and reporting to the shared SQL functions.
 */
#include "results/sqlite_store.h"

#include "results/report_sql.h"
#include "results/schema.h"

namespace kv {

bool SqliteStore::open(const std::string& path, Queue queue) {
    path_ = path;
    queue_ = queue;
    std::string why;
    if (!db_.openForRecords(path) || !upgradeSchema(db_, why)) {
        // A schema refusal fills why, but an open failure leaves it empty, so the connection's own
        // error is used then.
        error_ = path + ": " + (why.empty() ? db_.error() : why);
        return false;
    }
    return true;
}

bool SqliteStore::append(const StationRecord& record) {
    const RecordValues values = recordValues(record);
    // BEGIN IMMEDIATE takes the write lock at once, waiting through the busy timeout. The record
    // and its outbox row then commit together or not at all.
    bool ok = db_.execute("BEGIN IMMEDIATE");
    ok = ok && db_.run(insertRecordSql(SqlDialect::sqlite), {values.begin(), values.end()});
    if (ok && queue_ == Queue::outbox)
        ok = db_.run("INSERT INTO outbox (record_id) VALUES (?1)", {record.recordId});
    if (ok && db_.execute("COMMIT"))
        return true;
    // The message is built before ROLLBACK, which would otherwise overwrite the connection's
    // error.
    error_ = "cannot record in " + path_ + ": " + db_.error();
    db_.execute("ROLLBACK");
    return false;
}

bool SqliteSource::open(const std::string& path) {
    std::string why;
    if (!db_.openForReading(path) || !checkReadableSchema(db_, why)) {
        error_ = path + ": " + (why.empty() ? db_.error() : why);
        return false;
    }
    return true;
}

bool SqliteSource::read(const ResultQuery& query,
                        const std::function<void(const StationRecord&)>& each) {
    return readRecords(db_, query, each, error_);
}

bool SqliteSource::gatherReport(const ResultQuery& query, ReportFigures& figures) {
    return kv::gatherReport(db_, query, figures, error_);
}

} // namespace kv
