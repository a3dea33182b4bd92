#pragma once
// sqlite:PATH: the records in one SQLite file, each committed (and so on the disk)
// before append returns. As the outbox of a PostgreSQL store, each record also joins
// the queue of records still to forward, in the same transaction.
#include "results/result_store.h"
#include "results/sqlite_database.h"

namespace kv {

class SqliteStore : public ResultStore {
  public:
    enum class Queue { none, outbox };
    // Opens or creates the file and brings its schema up to date; false with error().
    bool open(const std::string& path, Queue queue = Queue::none);

    std::string place(std::time_t) const override { return "sqlite:" + path_; }
    bool check(std::time_t) override { return true; }
    bool append(const StationRecord& record) override;
    const std::string& error() const override { return error_; }

  private:
    SqliteDatabase db_;
    std::string path_;
    Queue queue_ = Queue::none;
    std::string error_;
};

class SqliteSource : public ResultSource {
  public:
    // Opens an existing store to read; false with error() when it is none of ours.
    bool open(const std::string& path);
    bool read(const ResultQuery& query,
              const std::function<void(const StationRecord&)>& each) override;
    bool gatherReport(const ResultQuery& query, ReportFigures& figures) override;
    const std::string& error() const override { return error_; }

  private:
    SqliteDatabase db_;
    std::string error_;
};

} // namespace kv
