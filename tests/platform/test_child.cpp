// A child for the child-process tests, the same on POSIX and Windows:
//   echo TEXT... CODE   prints each TEXT on a line of its own, exits with CODE
//   until-stopped       prints "ready", waits for a polite stop, prints "stopped"
//   late-until-stopped  as until-stopped, after a start-up of 300 ms without a handler
//   ignore-stop         prints "ready" and ignores polite stops for ever
//   with-grandchild     starts "ignore-stop" as a child of its own, prints its id, waits
//   lock-port N         takes the station lock of COM<N>, prints what it found, waits
#include "platform/child_process.h"
#include "platform/console.h"
#include "platform/port_lock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> stopRequested{false};

void onStop() {
    stopRequested = true;
}
void ignoreStop() {}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

[[noreturn]] void waitForever() {
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string mode = arguments.empty() ? "" : arguments[0];
    if (mode == "echo" && arguments.size() >= 2) {
        for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
            say(arguments[i]);
        return std::atoi(arguments.back().c_str());
    }
    if (mode == "until-stopped" || mode == "late-until-stopped") {
        if (mode == "late-until-stopped")
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kv::platform::installStopHandler(&onStop);
        say("ready");
        while (!stopRequested)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        say("stopped");
        kv::platform::removeStopHandler();
        return 0;
    }
    if (mode == "ignore-stop") {
        kv::platform::installStopHandler(&ignoreStop);
        say("ready");
        waitForever();
    }
    if (mode == "with-grandchild") {
        kv::platform::ChildProcess grandchild;
        std::string error;
        if (!grandchild.start({kv::platform::ownExecutablePath(), "ignore-stop"}, error))
            return 3;
        say(std::to_string(grandchild.id()));
        waitForever();
    }
    if (mode == "lock-port" && arguments.size() == 2) {
        const kv::platform::PortLock lock(std::atoi(arguments[1].c_str()));
        say(lock.state() == kv::platform::PortLockState::held ? "held" : "refused");
        waitForever();
    }
    return 2;
}
