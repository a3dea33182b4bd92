// Child processes through the platform service, with a test child of this build as the
// program: arguments reach it untouched, its output and end come back, a polite stop is
// honoured, an ignored one ends by force, and a child never outlives its parent.
#include "platform/child_process.h"
#include "platform/console.h"
#include "tests/support/built_programs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>

namespace kv::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The child's output until it holds text, its output ends, or 10 s pass.
std::string outputUntil(ChildProcess& child, const std::string& text) {
    std::string output;
    const auto deadline = Clock::now() + 10s;
    while (output.find(text) == std::string::npos && Clock::now() < deadline) {
        if (child.readOutput(output) == OutputState::ended)
            break;
        waitForChildren({&child}, 100ms);
    }
    return output;
}

std::string allOutput(ChildProcess& child) {
    return outputUntil(child, std::string(1, '\0'));
}

// A process that is gone or a zombie no longer runs.
bool processIsRunning(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && line.substr(close + 2, 1) != "Z";
}

TEST(ChildProcessTest, ArgumentsReachTheChildUntouchedAndItsEndComesBack) {
    ChildProcess child;
    std::string error;
    const std::vector<std::string> texts = {"two words", "$HOME", "a;b|c", "'\"quoted\"'", ""};
    std::vector<std::string> arguments = {test::testChildProgram(), "echo"};
    arguments.insert(arguments.end(), texts.begin(), texts.end());
    arguments.push_back("7");
    ASSERT_TRUE(child.start(arguments, error)) << error;
    EXPECT_GT(child.id(), 0);
    std::string expected;
    for (const auto& text : texts)
        expected += text + "\n";
    EXPECT_EQ(allOutput(child), expected);
    const auto end = child.reapWithin(10s);
    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(end->bySignal);
    EXPECT_EQ(end->code, 7);
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.tryReap(), std::nullopt) << "an end is returned once";
}

TEST(ChildProcessTest, ProgramThatCannotRunIsRefusedWithTheReason) {
    ChildProcess child;
    std::string error;
    EXPECT_FALSE(child.start({"/nonexistent/kestrovan-worker"}, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(child.running());
}

TEST(ChildProcessTest, PoliteStopIsHonoured) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start({test::testChildProgram(), "until-stopped"}, error)) << error;
    ASSERT_NE(outputUntil(child, "ready").find("ready"), std::string::npos);
    const auto end = child.endWithin(10s);
    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(end->bySignal);
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(allOutput(child), "stopped\n");
}

// A station stopping its workers may catch one still starting: that one must end its
// run as stopped, not die of the request before it could say so.
TEST(ChildProcessTest, StopAskedDuringStartUpWaitsForTheHandler) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start({test::testChildProgram(), "late-until-stopped"}, error)) << error;
    child.requestStop();
    const auto end = child.endWithin(10s);
    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(end->bySignal) << "ended by signal " << end->code;
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(allOutput(child), "ready\nstopped\n");
}

TEST(ChildProcessTest, IgnoredStopEndsByForceAfterTheGrace) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start({test::testChildProgram(), "ignore-stop"}, error)) << error;
    ASSERT_NE(outputUntil(child, "ready").find("ready"), std::string::npos);
    const auto end = child.endWithin(200ms);
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->bySignal);
    EXPECT_EQ(end->code, SIGKILL);
}

TEST(ChildProcessTest, GrandchildEndsWhenItsParentIsKilled) {
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start({test::testChildProgram(), "with-grandchild"}, error)) << error;
    const std::string line = outputUntil(child, "\n");
    ASSERT_FALSE(line.empty());
    const long grandchild = std::stol(line);
    ASSERT_TRUE(processIsRunning(grandchild));
    child.kill();
    ASSERT_TRUE(child.reapWithin(10s).has_value());
    const auto deadline = Clock::now() + 2s;
    while (processIsRunning(grandchild) && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(processIsRunning(grandchild)) << "the grandchild outlived its parent";
}

// A program started with SIGCHLD ignored has its children reaped by the system: the end
// is still found, rather than a wait that never returns.
TEST(ChildProcessTest, ChildIsReapedWhenSigchldWasIgnored) {
    std::signal(SIGCHLD, SIG_IGN);
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.start({test::testChildProgram(), "echo", "0"}, error)) << error;
    allOutput(child);
    const auto end = child.reapWithin(10s);
    prepareProcessSignals();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, -1) << "the status is lost, the end is not";
    EXPECT_FALSE(child.running());
}

TEST(ChildProcessTest, WaitReturnsWhenAnyChildWrites) {
    ChildProcess quiet;
    ChildProcess talking;
    std::string error;
    ASSERT_TRUE(quiet.start({test::testChildProgram(), "ignore-stop"}, error)) << error;
    ASSERT_NE(outputUntil(quiet, "ready").find("ready"), std::string::npos);
    ASSERT_TRUE(talking.start({test::testChildProgram(), "echo", "hello", "0"}, error)) << error;
    const auto started = Clock::now();
    waitForChildren({&quiet, &talking}, 30s);
    EXPECT_LT(Clock::now() - started, 20s);
    std::string output;
    talking.readOutput(output);
    EXPECT_EQ(output, "hello\n");
}

TEST(ChildProcessTest, DestroyingARunningChildEndsIt) {
    long pid = 0;
    {
        ChildProcess child;
        std::string error;
        ASSERT_TRUE(child.start({test::testChildProgram(), "ignore-stop"}, error)) << error;
        pid = child.id();
    }
    EXPECT_FALSE(processIsRunning(pid));
}

} // namespace
} // namespace kv::platform
