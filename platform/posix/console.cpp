#include "platform/console.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace kv::platform {
namespace {

StopHandler currentHandler = nullptr;
struct sigaction previousInt {};
struct sigaction previousTerm {};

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
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

void removeStopHandler() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    currentHandler = nullptr;
}

} // namespace kv::platform
