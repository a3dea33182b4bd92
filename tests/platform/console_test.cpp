// Stop requests and the process-wide signal settings of platform/console.h.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace kv::platform {
namespace {

// Atomic, because it is incremented from inside a signal handler.
std::atomic<int> stops{0};
void countStop() {
    ++stops;
}

class StopSignalTest : public ::testing::TestWithParam<int> {};

// Each of SIGINT, SIGTERM and SIGHUP must reach the installed callback exactly once. raise runs
// the handler before it returns, so the count can be checked right after.
TEST_P(StopSignalTest, StopsLikeCtrlC) {
    stops = 0;
    installStopHandler(&countStop);
    raise(GetParam());
    // The handler is removed before the check, so a failed assertion leaves no handler behind for
    // later tests.
    removeStopHandler();
    EXPECT_EQ(stops, 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& signal) {
                             // sigabbrev_np gives the short signal name, such as "INT", which
                             // becomes the test's parameter name.
                             return std::string(sigabbrev_np(signal.param));
                         });

// After prepareProcessSignals, writing to a pipe whose read end is closed returns -1 with EPIPE
// instead of ending the process with SIGPIPE.
TEST(ProcessSignalsTest, BrokenPipeIsAnErrorNotTheEnd) {
    prepareProcessSignals();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    // errno is cleared first, so EPIPE can only come from this write.
    errno = 0;
    EXPECT_EQ(write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(fds[1]);
}

} // namespace
} // namespace kv::platform
