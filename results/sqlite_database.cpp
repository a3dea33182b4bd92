/*
 * Wraps one SQLite connection for the stores. It can be opened read-write for records, with WAL,
 * FULL sync and foreign keys, or read-only for reports, and each open first closes any earlier
 * connection. execute hands a whole script of statements to sqlite3_exec. run prepares a single
 * statement, binds its optional text parameters, and steps through it, giving each row to the
 * handler as a column accessor. Both report failure by returning false and filling error_.
 */
#include "results/sqlite_database.h"

#include <sqlite3.h>

namespace kv {
namespace {

// Another station's connection may hold the write lock for a commit: wait for it
// rather than fail a record.
constexpr int busyWaitMs = 10000;

} // namespace

// sqlite3_close_v2 does nothing when given a null handle, so destroying a database that was never
// opened is harmless.
SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(db_);
}

bool SqliteDatabase::fail(const std::string& what) {
    // The SQLite message is added only when a handle exists. A failed sqlite3_open_v2 usually
    // still leaves one, whose message says why the open failed.
    error_ = what + (db_ ? std::string(": ") + sqlite3_errmsg(db_) : "");
    return false;
}

void SqliteDatabase::close() {
    sqlite3_close_v2(db_);
    // Nulling the handle stops a second close, or the destructor, from touching the freed
    // connection.
    db_ = nullptr;
}

bool SqliteDatabase::openForReading(const std::string& path) {
    close();
    // A reader is one thread's: SQLite need not lock around each of its calls, which a
    // report over a million rows makes ten million times.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        return fail("cannot open");
    // Lock waits last up to busyWaitMs (10 s) before a statement reports busy.
    sqlite3_busy_timeout(db_, busyWaitMs);
    return true;
}

bool SqliteDatabase::openForRecords(const std::string& path) {
    close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK)
        return fail("cannot open");
    sqlite3_busy_timeout(db_, busyWaitMs);
    std::string mode;
    const bool walSet = run("PRAGMA journal_mode = WAL", {},
                            [&](const auto& column) { mode = column(0).value_or(""); });
    if (!walSet || mode != "wal") {
        error_ = std::string("not a Kestrovan store: ") +
                 (walSet ? "its journal cannot be switched to WAL" : sqlite3_errmsg(db_));
        return false;
    }
    // FULL: in WAL mode each commit is on the disk before it returns.
    return execute("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
}

bool SqliteDatabase::execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // A message from sqlite3_exec must be released with sqlite3_free once it has been copied.
    error_ = message ? message : "failed";
    sqlite3_free(message);
    return false;
}

bool SqliteDatabase::run(const std::string& sql, const SqlParameters& parameters,
                         const SqlRowHandler& row) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return fail("cannot prepare");
    // The statement is finalized on every return path, including a failed bind or step.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, sqlite3_finalize);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        // Parameter indexes start at 1 (?1 is parameters[0]). SQLITE_TRANSIENT makes SQLite keep
        // its own copy of the text, and an empty optional binds NULL.
        const int result =
            parameters[i]
                ? sqlite3_bind_text(statement, index, parameters[i]->c_str(), -1, SQLITE_TRANSIENT)
                : sqlite3_bind_null(statement, index);
        if (result != SQLITE_OK)
            return fail("cannot bind");
    }
    const auto column = [&](int i) -> std::optional<std::string> {
        // A NULL column gives a null pointer, hence nullopt. The byte count is read after the text
        // so that it matches the converted value.
        const unsigned char* text = sqlite3_column_text(statement, i);
        if (!text)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
    };
    for (;;) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE)
            return true;
        // Any other step result, such as busy after the timeout or a constraint failure, ends the
        // statement as failed.
        if (step != SQLITE_ROW)
            return fail("failed");
        // Without a handler the rows are still stepped to the end, so the statement runs fully.
        if (row)
            row(column);
    }
}

} // namespace kv
