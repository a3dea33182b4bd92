#pragma once
// One libpq connection from a connection URI. Every libpq parameter works (host, port,
// user, sslmode, ...); a password is taken only from ~/.pgpass or the file PGPASSFILE
// names: a URI that carries one is refused, so none ever reaches a command line, a
// process listing or the station's messages.
#include "results/sql_session.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace kv {

// Why libpq rejects the URI, or why it is refused (a password in it); nothing when fine.
std::optional<std::string> refusedConnectionUri(const std::string& uri);

class PostgresConnection : public SqlSession {
  public:
    PostgresConnection() = default;
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Connects (giving up after a few seconds when the URI sets no connect_timeout);
    // false with error().
    bool connect(const std::string& uri);
    // False once the server has gone (a failed call noticed it).
    bool connected() const;
    void close();

    SqlDialect dialect() const override { return SqlDialect::postgresql; }
    bool execute(const std::string& sql) override;
    const std::string& error() const override { return error_; }

    bool run(const std::string& sql, const SqlParameters& parameters,
             const SqlRowHandler& row = {}) override;

  private:
    pg_conn* connection_ = nullptr;
    std::string error_;
};

} // namespace kv
