/*
 * Starts the built program as a child process, with its runtime, settings and ports folders
 * pointed at fresh temporary folders, and checks its startup. The cases are the single-instance
 * lock, the failure without a display, an unusable runtime folder, and the UDP listener started by
 * a backslash-P first argument. The tests watch the program only from outside: the lock file,
 * whether the UDP port can still be bound, its exit status and its standard error. They poll with
 * eventually wherever the program needs time to get there.
 */
#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kv {
namespace {

using namespace std::chrono_literals;

// Tries to take the lock itself without blocking, so a failure means another process holds it; a
// missing file counts as not held.
bool lockIsHeld(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0)
        return false;
    // Any flock failure counts as held, not only contention, and a lock taken here is released by
    // the close.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool udpPortIsTaken(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // If socket failed, the bind on -1 fails too, so the port reads as taken; a successful probe
    // is released at once by the close.
    const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    ::close(fd);
    return taken;
}

template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds deadline = 20s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class StartupTest : public ::testing::Test {
  protected:
    std::map<std::string, std::string> environment(const char* platform) {
        // With both display variables empty, an empty platform string leaves the program no
        // display to reach, while "offscreen" lets it run windowless.
        return {{"KESTROVAN_RUNTIME_DIR", runtime.path()},
                {"KESTROVAN_SETTINGS_DIR", settings.path()},
                {"KESTROVAN_PORTS_DIR", ports.path()},
                {"QT_QPA_PLATFORM", platform},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""}};
    }

    std::string lockFile() const { return runtime.path() + "/KESTROVAN.MUTEX"; }

    test::TempDir runtime;
    test::TempDir settings;
    test::TempDir ports;
};

TEST_F(StartupTest, SecondInstanceSaysAlreadyInProgressAndLeavesTheFirstRunning) {
    test::ChildProcess first(test::kestrovanProgram(), {}, environment("offscreen"));
    // The second instance starts only once the first holds the lock, so the test cannot pass on a
    // race between the two.
    ASSERT_TRUE(eventually([&] { return lockIsHeld(lockFile()); })) << first.standardError();

    test::ChildProcess second(test::kestrovanProgram(), {}, environment("offscreen"));
    // Finding the run already in progress ends the second instance with status 0, and its message
    // carries the title.
    EXPECT_EQ(second.wait(), 0);
    const std::string said = second.standardError();
    EXPECT_NE(said.find("Already in progress"), std::string::npos) << said;
    EXPECT_NE(said.find("Updater 2.7 - "), std::string::npos) << said;

    // The first instance still running shows the second neither took over nor stopped it.
    EXPECT_TRUE(first.running());
    first.signal(SIGTERM);
    first.wait();
}

TEST_F(StartupTest, WithoutADisplayTheWindowedProgramSaysSoAndFails) {
    test::ChildProcess program(test::kestrovanProgram(), {}, environment(""));
    EXPECT_EQ(program.wait(), 1);
    EXPECT_NE(program.standardError().find("no display"), std::string::npos);
}

TEST_F(StartupTest, UnusableRuntimeFolderStillStarts) {
    auto env = environment("offscreen");
    env["KESTROVAN_RUNTIME_DIR"] = runtime.path() + "/missing/folder";
    test::ChildProcess program(test::kestrovanProgram(), {}, env);
    // The test passes when eventually gives up: the program was still running after 1.5 s, so a
    // missing runtime folder did not stop it.
    EXPECT_FALSE(eventually([&] { return !program.running(); }, 1500ms)) << program.standardError();
    program.signal(SIGTERM);
    program.wait();
}

TEST_F(StartupTest, BackslashPStartsTheListenerInEditionB) {
    // The port must be free beforehand, or another holder could make the test pass.
    ASSERT_FALSE(udpPortIsTaken(3004));
    test::ChildProcess program(test::kestrovanProgram(), {"\\p"}, environment("offscreen"));
    EXPECT_TRUE(eventually([] { return udpPortIsTaken(3004); })) << program.standardError();
    program.signal(SIGTERM);
    program.wait();
}

// The test is spread over eighty words on purpose? no
TEST_F(StartupTest, BackslashPWithThePortHeldElsewhereShowsTheFailureAndEnds) {
    // The other program even asks for address sharing: the listener must still not bind.
    const int other = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(3004);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    test::ChildProcess program(test::kestrovanProgram(), {"\\P"}, environment("offscreen"));
    const int status = program.wait();
    // On a negative status the program is signalled and waited for again before the status is
    // checked.
    if (status < 0) {
        program.signal(SIGTERM);
        program.wait();
    }
    EXPECT_EQ(status, 1) << "the program ends, with a failure";
    // The failure shown names the port.
    EXPECT_NE(program.standardError().find("3004"), std::string::npos) << program.standardError();
    ::close(other);
}

} // namespace
} // namespace kv
