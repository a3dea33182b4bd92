#pragma once
// What an outbox holds besides a store's tables and its queue: the address of the server
// its records are for, so that a queue left behind by a station whose address changed is
// found and named, and the records that the server refused for their data, set aside so
// that the records after them still go.
#include "results/sql_session.h"

#include <optional>
#include <string>
#include <vector>

namespace kv {

// Creates the outbox's own tables when missing and notes the server's address; false
// with why.
bool prepareOutbox(SqlSession& outbox, const std::string& uri, std::string& why);

// Takes queue entry seq out of the queue into the records set aside, with the reason,
// in one transaction; false with why.
bool setAside(SqlSession& outbox, const std::string& seq, const std::string& reason,
              std::string& why);

// An outbox in the state folder whose queue still holds records, or that holds records
// set aside.
struct WaitingOutbox {
    std::string path;
    // The server's address, masked; nothing for an outbox made before outboxes noted it.
    std::optional<std::string> server;
    long long waiting = 0;
    long long setAside = 0;
};

// Every such outbox in folder, read without changing it (symbolic links are skipped).
std::vector<WaitingOutbox> waitingOutboxes(const std::string& folder);

// What a station says of an outbox that is not its own: where its records wait and how
// they leave.
std::string waitingOutboxNote(const WaitingOutbox& outbox);

} // namespace kv
