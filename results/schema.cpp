#include "results/schema.h"

#include <vector>

namespace kv {
namespace {

struct Migration {
    const char* sqlite;
    const char* postgresql;
};

// The questions across stations: which board (adapter serial), which image.
constexpr const char* indexesForTheQuestions =
    "CREATE INDEX station_records_usb_serial ON station_records (usb_serial);"
    "CREATE INDEX station_records_image ON station_records (image_sha256);";

// Migration n (from 1) brings the schema from version n-1 to n. Never edit one that has
// shipped: add the next.
const std::vector<Migration>& migrations() {
    static const std::vector<Migration> list = {
        {R"(CREATE TABLE station_records (
               record_id TEXT PRIMARY KEY, time TEXT NOT NULL, station TEXT NOT NULL,
               port TEXT NOT NULL, usb_serial TEXT NOT NULL, usb_location TEXT NOT NULL,
               device TEXT NOT NULL, code INTEGER, bios INTEGER, board INTEGER, prep INTEGER,
               image_column INTEGER, image_row INTEGER, image_bytes INTEGER,
               image_sha256 TEXT NOT NULL, verdict TEXT NOT NULL, success INTEGER NOT NULL,
               duration_ms INTEGER NOT NULL, resends INTEGER NOT NULL);
            CREATE INDEX station_records_time ON station_records (time);
            CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT,
               record_id TEXT NOT NULL UNIQUE REFERENCES station_records (record_id));)",
         R"(CREATE TABLE station_records (
               record_id uuid PRIMARY KEY, time timestamptz NOT NULL, station text NOT NULL,
               port text NOT NULL, usb_serial text NOT NULL, usb_location text NOT NULL,
               device text NOT NULL, code integer, bios integer, board integer, prep integer,
               image_column integer, image_row integer, image_bytes integer,
               image_sha256 text NOT NULL, verdict text NOT NULL, success boolean NOT NULL,
               duration_ms bigint NOT NULL, resends integer NOT NULL);
            CREATE INDEX station_records_time ON station_records (time);)"},
        {indexesForTheQuestions, indexesForTheQuestions},
        // Empty, as the other text columns are when there is nothing to say: the records
        // made with the build's own firmware, and every record from before.
        {"ALTER TABLE station_records ADD COLUMN firmware_name TEXT NOT NULL DEFAULT '';"
         "ALTER TABLE station_records ADD COLUMN firmware_release TEXT NOT NULL DEFAULT '';"
         "ALTER TABLE station_records ADD COLUMN firmware_sha256 TEXT NOT NULL DEFAULT '';",
         "ALTER TABLE station_records ADD COLUMN firmware_name text NOT NULL DEFAULT '',"
         " ADD COLUMN firmware_release text NOT NULL DEFAULT '',"
         " ADD COLUMN firmware_sha256 text NOT NULL DEFAULT ''"},
        // Text as the CSV holds it, empty as the firmware columns are.
        {"ALTER TABLE station_records ADD COLUMN firmware_made_at TEXT NOT NULL DEFAULT '';",
         "ALTER TABLE station_records ADD COLUMN firmware_made_at text NOT NULL DEFAULT ''"},
    };
    return list;
}

std::string tableCount(SqlDialect dialect, const std::string& condition) {
    if (dialect == SqlDialect::sqlite)
        return "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND " + condition;
    return "SELECT count(*) FROM information_schema.tables WHERE table_schema = "
           "current_schema() AND " +
           condition;
}

std::string tableNamed(SqlDialect dialect, const char* name) {
    return tableCount(dialect, (dialect == SqlDialect::sqlite ? "name = '" : "table_name = '") +
                                   std::string(name) + "'");
}

// In a transaction: the version the store has, creating the version table in a store
// with none of our tables; nothing with why for a store that is not ours.
std::optional<long long> schemaVersion(SqlSession& session, bool create, std::string& why) {
    const SqlDialect dialect = session.dialect();
    const auto ours = session.queryNumber(tableNamed(dialect, "kestrovan_schema"));
    if (!ours) {
        why = session.error();
        return std::nullopt;
    }
    if (*ours == 0) {
        const std::string others = dialect == SqlDialect::sqlite
                                       ? tableCount(dialect, "name NOT LIKE 'sqlite_%'")
                                       : tableNamed(dialect, "station_records");
        const auto foreign = session.queryNumber(others);
        if (!foreign) {
            why = session.error();
            return std::nullopt;
        }
        if (*foreign > 0 || !create) {
            why = "not a Kestrovan store (it has no kestrovan_schema table)";
            return std::nullopt;
        }
        if (!session.execute("CREATE TABLE kestrovan_schema (version integer NOT NULL); "
                             "INSERT INTO kestrovan_schema VALUES (0)")) {
            why = session.error();
            return std::nullopt;
        }
    }
    const auto version = session.queryNumber("SELECT max(version) FROM kestrovan_schema");
    if (!version) {
        why = session.error();
        return std::nullopt;
    }
    if (*version > currentSchemaVersion) {
        why = "the store's schema is version " + std::to_string(*version) +
              ", newer than this program's " + std::to_string(currentSchemaVersion) +
              ": use a newer Kestrovan";
        return std::nullopt;
    }
    return version;
}

} // namespace

bool upgradeSchemaTo(SqlSession& session, int version, std::string& why) {
    const bool sqlite = session.dialect() == SqlDialect::sqlite;
    // Stations that connect at once take turns; the first creates, the others find it.
    // A migration may build an index over many records: longer than the session's own
    // limit on a statement, but never without one.
    const char* begin = sqlite ? "BEGIN IMMEDIATE"
                               : "BEGIN; SET LOCAL statement_timeout = '10min'; "
                                 "SELECT pg_advisory_xact_lock(7405310318)";
    if (!session.execute(begin)) {
        why = session.error();
        return false;
    }
    auto have = schemaVersion(session, true, why);
    bool ok = have.has_value();
    for (long long next = have.value_or(0) + 1; ok && next <= version; ++next) {
        const Migration& migration = migrations()[static_cast<std::size_t>(next - 1)];
        ok = session.execute(sqlite ? migration.sqlite : migration.postgresql) &&
             session.execute("UPDATE kestrovan_schema SET version = " + std::to_string(next));
        if (!ok)
            why = "cannot upgrade the schema to version " + std::to_string(next) + ": " +
                  session.error();
    }
    if (ok && session.execute("COMMIT"))
        return true;
    if (ok)
        why = session.error();
    session.execute("ROLLBACK");
    return false;
}

bool upgradeSchema(SqlSession& session, std::string& why) {
    return upgradeSchemaTo(session, currentSchemaVersion, why);
}

bool checkReadableSchema(SqlSession& session, std::string& why) {
    return schemaVersion(session, false, why).has_value();
}

} // namespace kv
