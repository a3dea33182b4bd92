#pragma once
// One libpq connection from a connection URI. Every libpq parameter works (host, port,
// user, sslmode, ...); a URI that carries a secret is refused before (connection_uri.h).
// A server that accepts and then stalls never holds its caller for ever: TCP keepalives
// and a send timeout notice a network that went silent, the server ends a statement or
// a lock wait of Kestrovan's sessions after a while, and another thread can end the
// call in progress at once (interrupt()).
#include "results/sql_session.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

struct pg_conn;
struct pg_cancel;

namespace kv {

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

    // From any thread: the call in progress, and every later one, ends at once with an
    // error; the server is asked to cancel what it runs for this session.
    void interrupt();

    SqlDialect dialect() const override { return SqlDialect::postgresql; }
    bool execute(const std::string& sql) override;
    const std::string& error() const override { return error_; }
    bool run(const std::string& sql, const SqlParameters& parameters,
             const SqlRowHandler& row = {}) override;

    // Whether the last failed call failed because the server refused the data it was
    // sent (an SQLSTATE of class 22, data exception, or 23, integrity constraint
    // violation)...
    bool lastFailureWasTheData() const;
    // ...or because the server is busy or going away (a lock or statement timeout, a
    // deadlock, a shutdown, no resources, a broken connection), which passes.
    bool lastFailureWasTheServer() const;
    // Whether this session reaches another machine unencrypted.
    bool travelsInClear() const;

  private:
    enum class Wait { read, write };
    // Waits until the socket is ready or the call is interrupted; false with error().
    bool waitForSocket(Wait wait, std::chrono::steady_clock::time_point deadline);
    bool waitForResult();
    bool fail(const std::string& why, const std::string& sqlState = {});
    void sendCancel();

    pg_conn* connection_ = nullptr;
    std::atomic<bool> interrupted_{false};
    // The cancel request of the open session; interrupt() takes it from another thread.
    std::mutex cancelMutex_;
    pg_cancel* cancel_ = nullptr;
    std::string error_;
    // The SQLSTATE of the last failed call; empty when the server sent none.
    std::string sqlState_;
};

} // namespace kv
