#include "results/outbox_file.h"

#include "platform/file_path.h"
#include "results/address_secrets.h"
#include "results/record_csv.h"
#include "results/sqlite_database.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace kv {

bool prepareOutbox(SqlSession& outbox, const std::string& uri, std::string& why) {
    // Not part of the store's versioned schema: only outboxes have these, and a Kestrovan
    // that does not know them opens the outbox as before.
    const bool ok =
        outbox.execute("BEGIN IMMEDIATE") &&
        outbox.execute("CREATE TABLE IF NOT EXISTS outbox_server (uri TEXT NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS outbox_set_aside (seq INTEGER PRIMARY KEY,"
                       " record_id TEXT NOT NULL, time TEXT NOT NULL, reason TEXT NOT NULL);"
                       "DELETE FROM outbox_server") &&
        outbox.run("INSERT INTO outbox_server (uri) VALUES (?1)", {uri}) &&
        outbox.execute("COMMIT");
    if (ok)
        return true;
    why = outbox.error();
    outbox.execute("ROLLBACK");
    return false;
}

bool setAside(SqlSession& outbox, const std::string& seq, const std::string& reason,
              std::string& why) {
    const bool ok =
        outbox.execute("BEGIN IMMEDIATE") &&
        outbox.run("INSERT INTO outbox_set_aside (seq, record_id, time, reason) SELECT seq, "
                   "record_id, ?2, ?3 FROM outbox WHERE seq = ?1",
                   {seq, isoTime(std::time(nullptr)), reason}) &&
        outbox.run("DELETE FROM outbox WHERE seq = ?1", {seq}) && outbox.execute("COMMIT");
    if (ok)
        return true;
    why = outbox.error();
    outbox.execute("ROLLBACK");
    return false;
}

std::vector<WaitingOutbox> waitingOutboxes(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<WaitingOutbox> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(platform::filePath(folder), error)) {
        const std::string name = platform::utf8Text(entry.path().filename());
        std::error_code ignored;
        if (!name.starts_with("outbox-") || !name.ends_with(".sqlite") ||
            !entry.is_regular_file(ignored) || entry.is_symlink(ignored))
            continue;
        SqliteDatabase outbox;
        if (!outbox.openForReading(platform::utf8Text(entry.path())))
            continue;
        WaitingOutbox waiting;
        waiting.path = platform::utf8Text(entry.path());
        waiting.waiting = outbox.queryNumber("SELECT count(*) FROM outbox").value_or(0);
        waiting.setAside = outbox.queryNumber("SELECT count(*) FROM outbox_set_aside").value_or(0);
        outbox.run("SELECT uri FROM outbox_server", {}, [&](const SqlRow& column) {
            waiting.server = maskedAddress(column(0).value_or(""));
        });
        if (waiting.waiting > 0 || waiting.setAside > 0)
            found.push_back(std::move(waiting));
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    return found;
}

std::string waitingOutboxNote(const WaitingOutbox& outbox) {
    const std::string server = outbox.server.value_or("the server it was made for");
    std::string note = outbox.path + " holds ";
    if (outbox.waiting > 0)
        note += std::to_string(outbox.waiting) + " records that wait for " + server +
                (outbox.server ? ": a station with --results " + *outbox.server + " sends them"
                               : " (its address is not noted in it: a station with that "
                                 "address sends them)");
    if (outbox.waiting > 0 && outbox.setAside > 0)
        note += ", and ";
    if (outbox.setAside > 0)
        note += std::to_string(outbox.setAside) +
                " records that the server refused, set aside (table outbox_set_aside)";
    return note;
}

} // namespace kv
