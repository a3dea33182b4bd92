#pragma once
// Forwards the records of a local outbox to PostgreSQL on a thread of its own, oldest
// first, so a server that is slow or away never holds the station. A record leaves the
// outbox only after the server committed it; the server keeps a record id once, so a
// record sent again (after a crash between the two commits, or by two stations that
// share the outbox) is stored once.
#include "results/result_store.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kv {

class OutboxForwarder {
  public:
    OutboxForwarder(std::string uri, std::string outboxPath);
    ~OutboxForwarder();
    OutboxForwarder(const OutboxForwarder&) = delete;
    OutboxForwarder& operator=(const OutboxForwarder&) = delete;

    // A record joined the outbox.
    void wake();
    StoreBacklog backlog() const;
    // Waits until the outbox is empty or the server is away, up to deadline.
    void drain(std::chrono::milliseconds deadline);

  private:
    void loop();
    bool drainPending() const { return drainServed_ != drainRequested_; }
    // Sends the oldest records and takes them out of the outbox; why not, when it could
    // not.
    std::string forwardBatch(class SqliteDatabase& outbox, class PostgresConnection& server);

    std::string uri_;
    std::string outboxPath_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool woken_ = true;
    // drain() calls made, and the last one a whole pass has served.
    unsigned drainRequested_ = 0;
    unsigned drainServed_ = 0;
    StoreBacklog backlog_;
    std::thread thread_;
};

} // namespace kv
