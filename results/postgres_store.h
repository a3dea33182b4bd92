#pragma once
// postgresql://...: each record is committed to a local SQLite outbox first (the verdict
// shows once that holds) and then forwarded to the server in order by a thread of its
// own. A server that is away stops nothing: the backlog grows and shows, and leaves
// when the server is back, by this station or the next one on the same outbox.
#include "results/outbox_forwarder.h"
#include "results/postgres_connection.h"
#include "results/sqlite_store.h"

#include <memory>

namespace kv {

// The outbox of a server: a file of its own per connection URI in folder.
std::string outboxPathFor(const std::string& uri, const std::string& folder);

class PostgresStore : public ResultStore {
  public:
    // Opens the outbox and, when the server answers, checks (and creates or upgrades)
    // its schema; false with error() when the outbox cannot be used or the server holds
    // no Kestrovan store or a newer one. A server that does not answer is no failure.
    bool open(const std::string& uri, const std::string& outboxPath);

    std::string place(std::time_t now) const override;
    bool check(std::time_t) override { return true; }
    bool append(const StationRecord& record) override;
    const std::string& error() const override { return error_; }
    StoreBacklog backlog() const override;
    void finish(std::chrono::milliseconds deadline) override;

  private:
    std::string uri_;
    bool travelsInClear_ = false;
    SqliteStore outbox_;
    std::unique_ptr<OutboxForwarder> forwarder_;
    std::string error_;
};

class PostgresSource : public ResultSource {
  public:
    bool open(const std::string& uri);
    bool read(const ResultQuery& query,
              const std::function<void(const StationRecord&)>& each) override;
    bool gatherReport(const ResultQuery& query, ReportFigures& figures) override;
    const std::string& error() const override { return error_; }

  private:
    PostgresConnection server_;
    std::string error_;
};

} // namespace kv
