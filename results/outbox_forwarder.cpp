#include "results/outbox_forwarder.h"

#include "results/postgres_connection.h"
#include "results/record_columns.h"
#include "results/schema.h"
#include "results/sqlite_database.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

// How often a server that is away is tried again.
constexpr auto retryPeriod = 2s;
// Records per server transaction.
constexpr int batchSize = 500;

} // namespace

OutboxForwarder::OutboxForwarder(std::string uri, std::string outboxPath)
    : uri_(std::move(uri)), outboxPath_(std::move(outboxPath)), thread_([this] { loop(); }) {}

OutboxForwarder::~OutboxForwarder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void OutboxForwarder::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
        ++backlog_.waiting;
    }
    changed_.notify_all();
}

StoreBacklog OutboxForwarder::backlog() const {
    std::lock_guard lock(mutex_);
    return backlog_;
}

void OutboxForwarder::drain(std::chrono::milliseconds deadline) {
    std::unique_lock lock(mutex_);
    // Judged by a pass that began after this call: the server may be back since the last.
    const unsigned request = ++drainRequested_;
    changed_.notify_all();
    changed_.wait_for(lock, deadline, [&] {
        return drainServed_ >= request && (backlog_.waiting == 0 || backlog_.serverAway);
    });
}

void OutboxForwarder::loop() {
    SqliteDatabase outbox;
    PostgresConnection server;
    const bool opened = outbox.openForRecords(outboxPath_);
    std::unique_lock lock(mutex_);
    while (!stop_) {
        woken_ = false;
        const unsigned serving = drainRequested_;
        lock.unlock();
        const auto waiting =
            opened ? outbox.queryNumber("SELECT count(*) FROM outbox") : std::nullopt;
        std::string reason;
        if (!waiting) {
            reason = "the outbox cannot be read: " + outbox.error();
        } else if (*waiting > 0) {
            if (!server.connected() && server.connect(uri_)) {
                std::string why;
                if (!upgradeSchema(server, why)) {
                    reason = why;
                    server.close();
                }
            } else if (!server.connected()) {
                reason = server.error();
            }
            if (server.connected())
                reason = forwardBatch(outbox, server);
        }
        const auto left = outbox.queryNumber("SELECT count(*) FROM outbox");
        lock.lock();
        backlog_.waiting = static_cast<std::size_t>(left.value_or(waiting.value_or(0)));
        backlog_.serverAway = !reason.empty() && backlog_.waiting > 0;
        backlog_.reason = backlog_.serverAway ? reason : std::string();
        drainServed_ = serving;
        changed_.notify_all();
        if (reason.empty() && backlog_.waiting > 0)
            continue;
        if (backlog_.serverAway)
            changed_.wait_for(lock, retryPeriod, [&] { return stop_ || drainPending(); });
        else
            changed_.wait(lock, [&] { return stop_ || woken_ || drainPending(); });
    }
}

std::string OutboxForwarder::forwardBatch(SqliteDatabase& outbox, PostgresConnection& server) {
    std::vector<SqlParameters> rows;
    std::string lastSeq;
    const std::string select = std::string("SELECT outbox.seq, ") + recordColumnsSql() +
                               " FROM outbox JOIN station_records USING (record_id)"
                               " ORDER BY outbox.seq LIMIT " +
                               std::to_string(batchSize);
    const bool read = outbox.run(select, {}, [&](const SqlRow& column) {
        lastSeq = column(0).value_or("0");
        SqlParameters values;
        for (int i = 1; i <= static_cast<int>(recordColumnCount); ++i)
            values.push_back(column(i));
        rows.push_back(std::move(values));
    });
    if (!read)
        return "the outbox cannot be read: " + outbox.error();
    if (rows.empty())
        return {};
    const std::string insert = insertRecordSql(SqlDialect::postgresql);
    bool sent = server.execute("BEGIN");
    for (const auto& values : rows)
        sent = sent && server.run(insert, values);
    if (!sent || !server.execute("COMMIT")) {
        const std::string why = server.error();
        server.execute("ROLLBACK");
        if (!server.connected())
            server.close();
        return why;
    }
    // Committed on the server: only now do the records leave the outbox. A station that
    // dies here sends them again, and the server keeps the first.
    if (!outbox.run("DELETE FROM outbox WHERE seq <= ?1", {lastSeq}))
        return "the outbox cannot be written: " + outbox.error();
    return {};
}

} // namespace kv
