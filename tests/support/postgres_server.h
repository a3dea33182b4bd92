#pragma once
// A real PostgreSQL server for the tests of one test executable: initdb and pg_ctl in a
// temporary folder, listening on a Unix socket in that folder only (no TCP), run as the
// postgres user when the tests run as root. Started on first use, stopped at exit.
#include "tests/support/temp_dir.h"

#include <string>
#include <vector>

namespace kv::test {

class PostgresServer {
  public:
    // The server of this executable, started on first use.
    static PostgresServer& shared();
    ~PostgresServer();

    // Why there is no server: the binaries are not installed (a reason to skip), or it
    // would not start (a failure). Both empty when it runs.
    const std::string& missing() const { return missing_; }
    const std::string& failure() const { return failure_; }
    // A connection URI to the server's own database (fresh for each test executable).
    std::string uri() const;

    // Stops the server, as a server that goes away under a station.
    bool stop();
    bool start();

  private:
    PostgresServer();
    bool runTool(const std::string& tool, const std::vector<std::string>& arguments);

    TempDir folder_;
    std::string binaries_;
    std::string missing_;
    std::string failure_;
    bool running_ = false;
};

} // namespace kv::test

// Skips the test with the reason when the PostgreSQL binaries are absent; fails it when
// they are there but the server would not run.
#define KV_REQUIRE_POSTGRES(server)                                                                \
    do {                                                                                           \
        if (!(server).missing().empty())                                                           \
            GTEST_SKIP() << (server).missing();                                                    \
        ASSERT_EQ((server).failure(), "");                                                         \
    } while (false)
