#pragma once
// The tables of a Kestrovan store, created and upgraded by Kestrovan itself: a version
// table (kestrovan_schema) and one migration per version, all of an upgrade in one
// transaction, so two stations connecting at once and a station that dies mid-upgrade
// both leave a whole schema.
#include "results/sql_session.h"

#include <string>

namespace kv {

constexpr int currentSchemaVersion = 4;
// The version that added the firmware columns: a store that is only read is not
// upgraded, and may be older.
constexpr int firmwareColumnsVersion = 3;
// The version from which station_records has firmware_made_at.
constexpr int madeAtColumnVersion = 4;

// Brings the store's schema to currentSchemaVersion (creating it in an empty store).
// Refuses a store that holds tables of something else, or a schema newer than this
// program's; false with why.
bool upgradeSchema(SqlSession& session, std::string& why);
// The same, up to version (for tests of older stores).
bool upgradeSchemaTo(SqlSession& session, int version, std::string& why);
// Checks that an existing store can be read: ours, and not newer.
bool checkReadableSchema(SqlSession& session, std::string& why);

} // namespace kv
