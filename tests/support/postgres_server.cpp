/*
 * Keeps one PostgreSQL server per test executable in a function-local static. The constructor
 * finds the server binaries, runs initdb in a temporary folder and starts the server with pg_ctl.
 * An absence of binaries is recorded in missing_, and any later failure in failure_. Every tool
 * runs as a ChildProcess, through runuser as postgres when the tests run as root.
 */
#include "tests/support/postgres_server.h"

#include "tests/support/child_process.h"

#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace kv::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* superuser = "kestrovan";

// The newest installed server's binaries (KESTROVAN_POSTGRES_BIN wins).
std::string serverBinaries() {
    // A set, non-empty KESTROVAN_POSTGRES_BIN is used without checking that it exists.
    if (const char* chosen = std::getenv("KESTROVAN_POSTGRES_BIN"); chosen && *chosen)
        return chosen;
    std::string newest;
    std::error_code ignored;
    // A missing /usr/lib/postgresql gives no entries instead of throwing, so binaries_ stays empty
    // and missing_ is set.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
        const std::string bin = entry.path().string() + "/bin";
        // Picks the lexicographically greatest folder that holds initdb, e.g. ".../16/bin" over
        // ".../15/bin".
        if (std::filesystem::exists(bin + "/initdb") && bin > newest)
            newest = bin;
    }
    return newest;
}

} // namespace

PostgresServer& PostgresServer::shared() {
    // Constructed on the first call and destroyed at program exit, where the destructor stops the
    // server.
    static PostgresServer server;
    return server;
}

PostgresServer::PostgresServer() {
    binaries_ = serverBinaries();
    if (binaries_.empty()) {
        missing_ = "no PostgreSQL server binaries (Debian package postgresql; ./test "
                   "installs it)";
        return;
    }
    // initdb refuses to run as root: the server runs as postgres, in a folder it owns.
    if (geteuid() == 0) {
        const passwd* account = getpwnam("postgres");
        // postgres must own the folder, or initdb could not create data inside it.
        if (!account || chown(folder_.path().c_str(), account->pw_uid, account->pw_gid) != 0) {
            failure_ = "running as root and the postgres user is missing";
            return;
        }
    }
    // Trust authentication lets the kestrovan superuser connect without a password. --no-sync
    // skips flushing to disk.
    if (!runTool("initdb", {"-D", folder_.path() + "/data", "-U", superuser, "--auth=trust", "-E",
                            "UTF8", "--no-sync", "--no-instructions"})) {
        failure_ = "initdb failed";
        return;
    }
    if (!start())
        failure_ = "the PostgreSQL server would not start";
}

PostgresServer::~PostgresServer() {
    if (running_)
        stop();
}

std::string PostgresServer::uri() const {
    return std::string("postgresql://") + superuser + "@/postgres?host=" + folder_.path();
}

bool PostgresServer::start() {
    // -k puts the socket in the folder, an empty listen_addresses turns TCP off, and -w returns
    // only once the server accepts connections.
    running_ = runTool("pg_ctl",
                       {"-D", folder_.path() + "/data", "-l", folder_.path() + "/log", "-w", "-o",
                        "-k " + folder_.path() + " -c listen_addresses= -c fsync=off", "start"});
    return running_;
}

bool PostgresServer::stop() {
    const bool stopped =
        runTool("pg_ctl", {"-D", folder_.path() + "/data", "-m", "fast", "-w", "stop"});
    // running_ stays true when the stop failed, so the destructor tries again.
    running_ = running_ && !stopped;
    return stopped;
}

bool PostgresServer::runTool(const std::string& tool, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = arguments;
    std::string program = binaries_ + "/" + tool;
    if (geteuid() == 0) {
        // Becomes "runuser -u postgres -- <tool> <arguments>".
        command.insert(command.begin(), {"-u", "postgres", "--", program});
        program = "/usr/sbin/runuser";
    }
    ChildProcess run(program, command, {});
    // A timeout returns -1, which counts as failure. The tool's output then goes to stderr for the
    // test log.
    const int status = run.wait(60s);
    if (status != 0)
        std::fprintf(stderr, "%s failed (%d): %s%s\n", tool.c_str(), status,
                     run.standardOutput().c_str(), run.standardError().c_str());
    return status == 0;
}

} // namespace kv::test
