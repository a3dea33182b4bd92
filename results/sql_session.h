#pragma once
// The little the schema, the stores and the export need of a database connection, so
// that SQLite and PostgreSQL share them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv {

enum class SqlDialect { sqlite, postgresql };

// One row of a result: column(i) is the text of column i, nothing for NULL.
using SqlRow = std::function<std::optional<std::string>(int)>;
using SqlRowHandler = std::function<void(const SqlRow&)>;
using SqlParameters = std::vector<std::optional<std::string>>;

class SqlSession {
  public:
    virtual ~SqlSession() = default;
    virtual SqlDialect dialect() const = 0;
    // Runs statements that return no rows; false with error() otherwise.
    virtual bool execute(const std::string& sql) = 0;
    // Runs one statement with text parameters (NULL where empty), calling row for each
    // row; false with error() on failure.
    virtual bool run(const std::string& sql, const SqlParameters& parameters,
                     const SqlRowHandler& row = {}) = 0;
    virtual const std::string& error() const = 0;

    // The first column of the first row as a number (0 for NULL); nothing on failure.
    std::optional<long long> queryNumber(const std::string& sql);
};

} // namespace kv
