/*
 * Routes SIGINT, SIGTERM and SIGHUP to one stop callback and tells whether standard output is a
 * terminal. installStopHandler records the callback, keeps each signal's earlier disposition in
 * previous and unblocks the three signals. removeStopHandler puts those kept dispositions back.
 */
#include "platform/console.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace kv::platform {
namespace {

constexpr std::array stopSignals = {SIGINT, SIGTERM, SIGHUP};

// Read by onSignal on every stop signal; while null, a signal that reaches onSignal does nothing.
StopHandler currentHandler = nullptr;
// Slot i holds the disposition stopSignals[i] had before the last install.
std::array<struct sigaction, stopSignals.size()> previous{};

void onSignal(int) {
    if (currentHandler)
        currentHandler();
}

} // namespace

bool standardOutputIsLiveTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

void installStopHandler(StopHandler handler) {
    currentHandler = handler;
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    sigset_t stops;
    sigemptyset(&stops);
    for (std::size_t i = 0; i < stopSignals.size(); ++i) {
        sigaction(stopSignals[i], &action, &previous[i]);
        sigaddset(&stops, stopSignals[i]);
    }
    // A child of platform/child_process.h starts with its polite stop held; one asked
    // before now arrives here.
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

void removeStopHandler() {
    for (std::size_t i = 0; i < stopSignals.size(); ++i)
        sigaction(stopSignals[i], &previous[i], nullptr);
    currentHandler = nullptr;
}

void prepareProcessSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    // An inherited SIG_IGN for SIGCHLD would let the kernel reap children before waitpid could
    // collect their status.
    std::signal(SIGCHLD, SIG_DFL);
}

} // namespace kv::platform
