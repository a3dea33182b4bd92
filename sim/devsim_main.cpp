// kestrovan-devsim: a simulated bootloader device for trying the updater without hardware.
#include "platform/port_map.h"
#include "sim/controlling_terminal.h"
#include "sim/devsim_options.h"
#include "sim/simulated_device.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

constexpr int exitOk = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

const char* startFailureText(kv::sim::StartResult result) {
    switch (result) {
    case kv::sim::StartResult::BadConfig:
        return "the identities do not fit together";
    case kv::sim::StartResult::ComInUse:
        return "that COM name is already in the port map";
    case kv::sim::StartResult::NoPseudoTerminal:
        return "no pseudo-terminal available";
    case kv::sim::StartResult::LinkFailed:
        return "cannot write the port map link";
    default:
        return "cannot start";
    }
}

// One line of what crossed the line since the last such line, for benchmarks: the
// frames that made the device write its flash, the bytes each side sent, and when the
// updater's first byte came (the system's monotonic clock in microseconds, which other
// processes of the machine read too; 0 when nothing came).
struct LineCounters {
    std::size_t flashWrites = 0;
    std::size_t bytesReceived = 0;
    std::size_t bytesSent = 0;
    std::chrono::steady_clock::time_point firstInputAt{};
};

LineCounters countersOf(kv::sim::SimulatedDevice& device) {
    LineCounters counters;
    for (const auto& frame : device.frameLog()) {
        if (frame.kind == kv::sim::FrameKind::Write || frame.kind == kv::sim::FrameKind::Eeprom)
            ++counters.flashWrites;
    }
    const auto status = device.takeStatus();
    counters.bytesReceived = status.bytesReceived;
    counters.bytesSent = status.bytesSent;
    counters.firstInputAt = status.firstInputAt;
    return counters;
}

void printStats(const LineCounters& now, const LineCounters& before) {
    std::cout << "stats flash_writes=" << now.flashWrites - before.flashWrites
              << " host_bytes=" << now.bytesReceived - before.bytesReceived
              << " device_bytes=" << now.bytesSent - before.bytesSent << " first_input_us="
              << std::chrono::duration_cast<std::chrono::microseconds>(
                     now.firstInputAt.time_since_epoch())
                     .count()
              << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    kv::sim::DevsimOptions options;
    std::string error;
    switch (kv::sim::parseDevsimOptions({argv + 1, argv + argc}, options, error)) {
    case kv::sim::ParseStatus::Help:
        std::cout << kv::sim::devsimUsage();
        return exitOk;
    case kv::sim::ParseStatus::Error:
        std::cerr << "kestrovan-devsim: " << error << "\nTry kestrovan-devsim --help\n";
        return exitUsage;
    case kv::sim::ParseStatus::Ok:
        break;
    }
    const int com = options.comNumber > 0 ? options.comNumber
                                          : kv::sim::firstFreeComNumber(kv::platform::portMapDir());

    // Blocked before the device's thread exists, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    kv::sim::SimulatedDevice device(options.config);
    const auto result = device.start(com);
    if (result != kv::sim::StartResult::Ok) {
        std::cerr << "kestrovan-devsim: COM" << com << ": " << startFailureText(result) << "\n";
        return exitFailure;
    }
    if (options.ownTerminal && !kv::sim::takeControllingTerminal(device.devicePath())) {
        std::cerr
            << "kestrovan-devsim: cannot make " << device.devicePath()
            << " the controlling terminal of a new session; from an interactive shell start it as "
               "'setsid kestrovan-devsim ...'\n";
        return exitFailure;
    }
    std::cout << "COM" << com << " " << device.devicePath() << std::endl;

    // SIGUSR1 prints the line counters since the previous SIGUSR1 and goes on serving.
    LineCounters reported;
    int signal = 0;
    while (sigwait(&stopSignals, &signal) == 0 && signal == SIGUSR1) {
        const LineCounters now = countersOf(device);
        printStats(now, reported);
        reported = now;
    }
    device.stop();

    for (const auto& violation : device.safetyRecord())
        std::cerr << "kestrovan-devsim: " << kv::sim::describe(violation) << "\n";
    if (!options.dumpPath.empty()) {
        std::ofstream dump(options.dumpPath);
        dump << device.intelHex();
        if (!dump) {
            std::cerr << "kestrovan-devsim: cannot write " << options.dumpPath << "\n";
            return exitFailure;
        }
    }
    return exitOk;
}
