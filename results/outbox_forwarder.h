#pragma once
// Forwards the records of a local outbox to PostgreSQL on a thread of its own, oldest
// first, so a server that is slow, away or stalled never holds the station. A record
// leaves the outbox only after the server committed it; the server keeps a record id
// once, so a record sent again (after a crash between the two commits, or by two
// stations that share the outbox) is stored once. A record the server refuses for its
// data is set aside in the outbox, and the records after it go on.
#include "results/postgres_connection.h"
#include "results/result_store.h"
#include "results/sqlite_database.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kv {

class OutboxForwarder {
  public:
    // retryPeriod: how often a server that is away, or an outbox that cannot be read, is
    // tried again.
    OutboxForwarder(std::string uri, std::string outboxPath,
                    std::chrono::milliseconds retryPeriod = std::chrono::seconds(2));
    // Ends a call to the server still running: the thread ends at once.
    ~OutboxForwarder();
    OutboxForwarder(const OutboxForwarder&) = delete;
    OutboxForwarder& operator=(const OutboxForwarder&) = delete;

    // A record joined the outbox.
    void wake();
    // What waits now; a call to the server that has run for a few seconds already shows
    // the server as away.
    StoreBacklog backlog() const;
    // Waits until the outbox is empty or the server is away, up to deadline; a call to
    // the server still running then is ended, its records kept for the next station.
    void drain(std::chrono::milliseconds deadline);

  private:
    using Clock = std::chrono::steady_clock;
    // What one pass found and did.
    struct Pass {
        std::optional<long long> waiting;
        std::optional<long long> setAside;
        std::string reason;
        bool outboxFailing = false;
        // Records left the queue (sent or set aside): the next batch may follow at once.
        bool moved = false;
        std::string setAsideReason;
    };

    // One queue entry and its record (nothing when the record is missing).
    struct Queued {
        std::string seq;
        std::string recordId;
        std::optional<SqlParameters> values;
    };

    // Opens the outbox and notes the server in it.
    bool openOutbox(std::string& why);
    void loop();
    // Waits out the retry period after a failed pass; records that join meanwhile are
    // counted without asking the server.
    void awaitRetry(std::unique_lock<std::mutex>& lock, const Pass& failed);
    Pass runPass();
    void count(Pass& pass);
    // Sends the oldest records and takes them out of the queue; why not, when it could
    // not.
    std::string forwardBatch(Pass& pass);
    // After the server refused a batch for its data: each record on its own, those it
    // refuses set aside.
    std::string forwardOneByOne(const std::vector<Queued>& queued, Pass& pass);
    std::string setRecordAside(const Queued& entry, const std::string& why, Pass& pass);
    void publish(const Pass& pass);
    bool drainPending() const { return drainServed_ != drainRequested_; }

    const std::string uri_;
    const std::string outboxPath_;
    const std::chrono::milliseconds retryPeriod_;
    // Used by the forwarding thread only, once the constructor has started it (the
    // server's interrupt() from any thread).
    SqliteDatabase outbox_;
    bool outboxOpen_ = false;
    PostgresConnection server_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool woken_ = true;
    // drain() calls made, and the last one a whole pass has served.
    unsigned drainRequested_ = 0;
    unsigned drainServed_ = 0;
    StoreBacklog backlog_;
    // Since when a pass has been talking to the server.
    std::optional<Clock::time_point> callingSince_;
    std::thread thread_;
};

} // namespace kv
