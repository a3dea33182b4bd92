/*
 * Opens a store whose records first enter a local SQLite outbox and are sent to PostgreSQL by an
 * OutboxForwarder on its own thread. PostgresSource instead reads and reports straight from the
 * server. append, backlog and finish use forwarder_, which exists only after open returned true.
 */
#include "results/postgres_store.h"

#include "platform/private_files.h"
#include "results/address_secrets.h"
#include "results/connection_uri.h"
#include "results/record_columns.h"
#include "results/report_sql.h"
#include "results/schema.h"

#include <cstdint>
#include <cstdio>

namespace kv {

std::string outboxPathFor(const std::string& uri, const std::string& folder) {
    // FNV-1a: a name that stays the same across builds for the same URI.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : uri) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char name[40];
    std::snprintf(name, sizeof name, "outbox-%016llx.sqlite",
                  static_cast<unsigned long long>(hash));
    return folder + "/" + name;
}

bool PostgresStore::open(const std::string& uri, const std::string& outboxPath) {
    uri_ = uri;
    std::string why;
    // The file is made private before SQLite opens it, so the outbox is never readable by others.
    if (!platform::createPrivateFile(outboxPath, why)) {
        error_ = "the outbox " + why;
        return false;
    }
    if (!outbox_.open(outboxPath, SqliteStore::Queue::outbox)) {
        error_ = "the outbox " + outbox_.error();
        return false;
    }
    // A trial connection that only checks or upgrades the schema; the forwarder opens its own
    // connection.
    PostgresConnection server;
    const bool answered = server.connect(uri);
    // Only a store that is not ours, or is newer, is refused; a server that is busy,
    // stalls or goes away meanwhile is as one that did not answer: the records wait.
    if (answered && !upgradeSchema(server, why) && server.connected() &&
        !server.lastFailureWasTheServer()) {
        error_ = maskedAddress(uri) + ": " + why;
        return false;
    }
    // With no answer, the address alone decides whether the records may cross in the clear.
    travelsInClear_ = answered ? server.travelsInClear() : mayTravelInClear(uri);
    forwarder_ = std::make_unique<OutboxForwarder>(uri, outboxPath);
    return true;
}

std::string PostgresStore::place(std::time_t now) const {
    return maskedAddress(uri_) + " (outbox " + outbox_.place(now).substr(7) + ")" +
           (travelsInClear_ ? ", not encrypted: its records cross the network in the clear "
                              "(sslmode=verify-full encrypts them and checks the server)"
                            : "");
}

bool PostgresStore::append(const StationRecord& record) {
    if (!outbox_.append(record)) {
        error_ = outbox_.error();
        return false;
    }
    // Counts the record in the backlog at once and wakes the forwarder's thread.
    forwarder_->wake();
    return true;
}

StoreBacklog PostgresStore::backlog() const {
    return forwarder_->backlog();
}

void PostgresStore::finish(std::chrono::milliseconds deadline) {
    // Records still queued at the deadline stay in the outbox.
    forwarder_->drain(deadline);
}

bool PostgresSource::open(const std::string& uri) {
    std::string why;
    if (!server_.connect(uri) || !checkReadableSchema(server_, why)) {
        // The schema check's reason is preferred; it is empty when the connection itself failed.
        error_ = maskedAddress(uri) + ": " + (why.empty() ? server_.error() : why);
        return false;
    }
    return true;
}

bool PostgresSource::read(const ResultQuery& query,
                          const std::function<void(const StationRecord&)>& each) {
    return readRecords(server_, query, each, error_);
}

bool PostgresSource::gatherReport(const ResultQuery& query, ReportFigures& figures) {
    return kv::gatherReport(server_, query, figures, error_);
}

} // namespace kv
