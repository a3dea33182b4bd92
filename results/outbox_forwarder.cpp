#include "results/outbox_forwarder.h"

#include "platform/escaped_controls.h"
#include "results/outbox_file.h"
#include "results/record_columns.h"
#include "results/schema.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

// A call to the server that has run this long shows the server as away.
constexpr auto stallAfter = 5s;
// Records per server transaction.
constexpr int batchSize = 500;

std::string describedRecord(const SqlParameters& values) {
    // record_id, time, station, port: the order of recordColumnsSql().
    return "the record of " + values[3].value_or("") + " at " + values[1].value_or("") + " (" +
           values[0].value_or("") + ")";
}

} // namespace

OutboxForwarder::OutboxForwarder(std::string uri, std::string outboxPath,
                                 std::chrono::milliseconds retryPeriod)
    : uri_(std::move(uri)), outboxPath_(std::move(outboxPath)), retryPeriod_(retryPeriod) {
    // The outbox names its server before the store takes its first record: a store closed
    // at once, before the thread's first pass, still leaves an outbox that says where its
    // records belong. One that cannot be opened now is tried again by the passes.
    std::string ignored;
    outboxOpen_ = openOutbox(ignored);
    thread_ = std::thread([this] { loop(); });
}

bool OutboxForwarder::openOutbox(std::string& why) {
    return outbox_.openForRecords(outboxPath_) && prepareOutbox(outbox_, uri_, why);
}

OutboxForwarder::~OutboxForwarder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    server_.interrupt();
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
    StoreBacklog now = backlog_;
    if (callingSince_ && Clock::now() - *callingSince_ >= stallAfter && now.waiting > 0 &&
        !now.serverAway) {
        now.serverAway = true;
        now.reason = "it has not answered for " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() -
                                                                                     *callingSince_)
                                        .count()) +
                     " s";
    }
    return now;
}

void OutboxForwarder::drain(std::chrono::milliseconds deadline) {
    std::unique_lock lock(mutex_);
    // Judged by a pass that began after this call: the server may be back since the last.
    const unsigned request = ++drainRequested_;
    changed_.notify_all();
    const bool settled = changed_.wait_for(lock, deadline, [&] {
        return drainServed_ >= request && (backlog_.waiting == 0 || backlog_.serverAway);
    });
    if (!settled)
        server_.interrupt();
}

void OutboxForwarder::loop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        woken_ = false;
        const unsigned serving = drainRequested_;
        lock.unlock();
        const Pass pass = runPass();
        lock.lock();
        publish(pass);
        drainServed_ = serving;
        changed_.notify_all();
        // Only a pass that moved records goes straight on: one that moved none waits,
        // so nothing the queue holds can make this thread spin.
        if (pass.reason.empty() && pass.moved && backlog_.waiting > 0)
            continue;
        if (!pass.reason.empty())
            awaitRetry(lock, pass);
        else
            changed_.wait(lock, [&] { return stop_ || woken_ || drainPending(); });
    }
}

void OutboxForwarder::awaitRetry(std::unique_lock<std::mutex>& lock, const Pass& failed) {
    const auto retryAt = Clock::now() + retryPeriod_;
    while (changed_.wait_until(lock, retryAt, [&] { return stop_ || drainPending() || woken_; })) {
        if (stop_ || drainPending())
            return;
        // A record does not hurry the server's next try, but it is counted at once: the
        // failed pass may have counted the outbox while that record was being written,
        // and its count would hide it until the retry.
        woken_ = false;
        if (!outboxOpen_)
            continue;
        Pass recount = failed;
        lock.unlock();
        count(recount);
        lock.lock();
        publish(recount);
    }
}

void OutboxForwarder::publish(const Pass& pass) {
    callingSince_.reset();
    // An outbox that cannot be counted keeps the count of the records it took meanwhile.
    if (pass.waiting)
        backlog_.waiting = static_cast<std::size_t>(*pass.waiting);
    if (pass.setAside)
        backlog_.setAside = static_cast<std::size_t>(*pass.setAside);
    if (!pass.setAsideReason.empty())
        backlog_.setAsideReason = pass.setAsideReason;
    backlog_.outboxFailing = pass.outboxFailing;
    backlog_.serverAway = !pass.reason.empty() && (backlog_.waiting > 0 || pass.outboxFailing);
    backlog_.reason = backlog_.serverAway ? pass.reason : std::string();
}

void OutboxForwarder::count(Pass& pass) {
    pass.waiting = outbox_.queryNumber("SELECT count(*) FROM outbox");
    pass.setAside = outbox_.queryNumber("SELECT count(*) FROM outbox_set_aside");
    if (!pass.waiting || !pass.setAside) {
        pass.reason = "the outbox cannot be read: " + outbox_.error();
        pass.outboxFailing = true;
    }
}

OutboxForwarder::Pass OutboxForwarder::runPass() {
    Pass pass;
    std::string why;
    if (!outboxOpen_) {
        outboxOpen_ = openOutbox(why);
        if (!outboxOpen_) {
            pass.reason = "the outbox cannot be opened: " + (why.empty() ? outbox_.error() : why);
            pass.outboxFailing = true;
            return pass;
        }
    }
    count(pass);
    if (!pass.reason.empty() || *pass.waiting == 0)
        return pass;
    {
        // Shown before the server is asked, which may take long.
        std::lock_guard lock(mutex_);
        backlog_.waiting = static_cast<std::size_t>(*pass.waiting);
        callingSince_ = Clock::now();
    }
    if (!server_.connected()) {
        if (!server_.connect(uri_)) {
            pass.reason = server_.error();
            return pass;
        }
        if (!upgradeSchema(server_, why)) {
            pass.reason = why;
            server_.close();
            return pass;
        }
    }
    pass.reason = forwardBatch(pass);
    if (pass.reason.empty())
        count(pass);
    return pass;
}

std::string OutboxForwarder::forwardBatch(Pass& pass) {
    std::vector<Queued> queued;
    const std::string select = std::string("SELECT outbox.seq, outbox.record_id, "
                                           "station_records.time IS NULL, ") +
                               recordColumnsSql() +
                               " FROM outbox LEFT JOIN station_records USING (record_id)"
                               " ORDER BY outbox.seq LIMIT " +
                               std::to_string(batchSize);
    const bool read = outbox_.run(select, {}, [&](const SqlRow& column) {
        Queued entry{column(0).value_or("0"), column(1).value_or(""), std::nullopt};
        if (column(2) == "0") {
            SqlParameters values;
            for (int i = 3; i < 3 + static_cast<int>(recordColumnCount); ++i)
                values.push_back(column(i));
            entry.values = std::move(values);
        }
        queued.push_back(std::move(entry));
    });
    if (!read)
        return "the outbox cannot be read: " + outbox_.error();
    // A queue entry whose record was deleted by hand has nothing to send.
    std::vector<Queued> records;
    for (const auto& entry : queued) {
        if (entry.values)
            records.push_back(entry);
        else if (auto why = setRecordAside(entry, "its record is missing from the outbox", pass);
                 !why.empty())
            return why;
    }
    if (records.empty())
        return {};
    const std::string insert = insertRecordSql(SqlDialect::postgresql);
    bool sent = server_.execute("BEGIN");
    for (const auto& entry : records)
        sent = sent && server_.run(insert, *entry.values);
    if (sent && server_.execute("COMMIT")) {
        // Committed on the server: only now do the records leave the queue. A station
        // that dies here sends them again, and the server keeps the first.
        if (!outbox_.run("DELETE FROM outbox WHERE seq <= ?1", {records.back().seq}))
            return "the outbox cannot be written: " + outbox_.error();
        pass.moved = true;
        return {};
    }
    const std::string why = server_.error();
    const bool refusedData = server_.lastFailureWasTheData();
    if (server_.connected())
        server_.execute("ROLLBACK");
    if (!refusedData) {
        if (!server_.connected())
            server_.close();
        return why;
    }
    return forwardOneByOne(records, pass);
}

std::string OutboxForwarder::forwardOneByOne(const std::vector<Queued>& records, Pass& pass) {
    const std::string insert = insertRecordSql(SqlDialect::postgresql);
    for (const auto& entry : records) {
        if (server_.run(insert, *entry.values)) {
            if (!outbox_.run("DELETE FROM outbox WHERE seq = ?1", {entry.seq}))
                return "the outbox cannot be written: " + outbox_.error();
            pass.moved = true;
        } else if (server_.lastFailureWasTheData()) {
            const std::string refusal = escapedControls(describedRecord(*entry.values)) +
                                        ": the server refused it: " + server_.error();
            if (auto why = setRecordAside(entry, refusal, pass); !why.empty())
                return why;
        } else {
            return server_.error();
        }
    }
    return {};
}

std::string OutboxForwarder::setRecordAside(const Queued& entry, const std::string& reason,
                                            Pass& pass) {
    std::string why;
    if (!setAside(outbox_, entry.seq, reason, why))
        return "the outbox cannot be written: " + why;
    pass.moved = true;
    pass.setAsideReason =
        entry.values ? reason : "queue entry " + entry.seq + " (" + entry.recordId + "): " + reason;
    return {};
}

} // namespace kv
