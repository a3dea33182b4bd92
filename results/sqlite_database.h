#pragma once
// One SQLite connection: WAL journal, every commit synced to the disk, a wait for the
// lock another station's connection holds, and the statements the stores run.
#include "results/record_columns.h"
#include "results/sql_session.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace kv {

class SqliteDatabase : public SqlSession {
  public:
    SqliteDatabase() = default;
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens the file to keep records in (creating it when missing), or only to read
    // them, closing what was open before; false with error() when it cannot be used.
    bool openForRecords(const std::string& path);
    bool openForReading(const std::string& path);

    SqlDialect dialect() const override { return SqlDialect::sqlite; }
    bool execute(const std::string& sql) override;
    const std::string& error() const override { return error_; }

    bool run(const std::string& sql, const SqlParameters& parameters,
             const SqlRowHandler& row = {}) override;

  private:
    void close();
    bool fail(const std::string& what);

    sqlite3* db_ = nullptr;
    std::string error_;
};

} // namespace kv
