// 8, 32 and 64 simulated devices (kestrovan-devsim processes, line timing on)
// programmed at once by one station recording to CSV (and, with 8 devices, to
// PostgreSQL through its outbox); 8 of them also one after the other by single headless
// runs. Prints each mode's wall time, the ratio of every device's update time to its own
// wire-time bound, the station's own CPU time (the supervisor), the CPU time of its
// workers, and the CPU time of both per device. Passes or fails nothing.
//
// A device's update time is measured as bench/update_bench.cpp measures it: from the
// first poll the device saw (the simulator's own clock, read from its report) to the
// moment its verdict reached the output (for the station: once recorded).
#include "bench/bench_figures.h"
#include "bench/devsim_stats.h"
#include "payload/image_selection.h"
#include "payload/payload_catalogue.h"
#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kv::bench::hex;
using kv::bench::median;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int deviceCounts[] = {8, 32, 64};
constexpr int databaseDeviceCount = 8;
// In turn, 64 devices would take more than three minutes a round; 8 show the single run.
constexpr int inTurnDeviceCount = 8;
// COM150 to COM213: COM numbers end at 257.
constexpr int firstCom = 150;
constexpr std::uint8_t deviceCodes[] = {0xFC, 0x48};
// How often the bench looks at a program's output for verdicts: fine enough for half a
// thousandth of a two-second update, coarse enough to leave the cores to the devices.
constexpr auto outputLookPeriod = 1ms;

std::string portName(int com) {
    return "COM" + std::to_string(com);
}

struct Device {
    std::unique_ptr<kv::test::ChildProcess> devsim;
    std::size_t consumed = 0;
    int com = 0;
};

kv::bench::Stats takeStats(Device& device) {
    device.devsim->signal(SIGUSR1);
    return kv::bench::readStats(*device.devsim, device.consumed);
}

// The port a verdict line names, or none for any other line.
using VerdictReader = std::function<std::optional<std::string>(const std::string& line)>;

// What a program printed while the bench watched it: when each port's verdict came,
// whether every verdict was a success, the CPU time the program used itself and the CPU
// time of the children it reaped (the station's workers), read from /proc before it is
// reaped.
struct Watched {
    int exitCode = -1;
    std::map<std::string, Clock::time_point> verdictAt;
    bool allSucceeded = true;
    double ownCpuMs = 0;
    double childrenCpuMs = 0;
    std::string output;
};

struct CpuMs {
    double own = 0;
    double children = 0;
};

CpuMs cpuMsOf(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    // Fields 14 to 17 of the stat line (utime, stime, cutime, cstime), counted after the
    // command name.
    const double msPerTick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return {(std::stod(values.at(11)) + std::stod(values.at(12))) * msPerTick,
            (std::stod(values.at(13)) + std::stod(values.at(14))) * msPerTick};
}

bool exitedUnreaped(int pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) == 0 &&
           info.si_pid == pid;
}

Watched watch(kv::test::ChildProcess& program, const VerdictReader& verdictPort) {
    Watched watched;
    std::size_t scanned = 0;
    const auto look = [&] {
        const std::string out = program.standardOutput();
        const auto now = Clock::now();
        for (std::size_t eol; (eol = out.find('\n', scanned)) != std::string::npos;
             scanned = eol + 1) {
            const std::string line = out.substr(scanned, eol - scanned);
            if (const auto port = verdictPort(line)) {
                watched.verdictAt.emplace(*port, now);
                watched.allSucceeded =
                    watched.allSucceeded && (line.find("(success)") != std::string::npos ||
                                             line.find("\"success\":true") != std::string::npos);
            }
        }
    };
    while (!exitedUnreaped(program.pid())) {
        look();
        std::this_thread::sleep_for(outputLookPeriod);
    }
    look();
    const CpuMs cpu = cpuMsOf(program.pid());
    watched.ownCpuMs = cpu.own;
    watched.childrenCpuMs = cpu.children;
    watched.exitCode = program.wait();
    look();
    watched.output = program.standardOutput() + program.standardError();
    return watched;
}

// "COM201 verdict dsPIC33FJ64: Program OK (success)": the station's line for a recorded
// verdict.
std::optional<std::string> stationVerdictPort(const std::string& line) {
    const auto blank = line.find(' ');
    if (blank == std::string::npos || line.compare(blank, 9, " verdict ") != 0)
        return std::nullopt;
    return line.substr(0, blank);
}

struct Figures {
    double wallMs = 0;
    double worstRatio = 0;
    double medianRatio = 0;
    double ownCpuMs = 0;
    double workersCpuMs = 0;
    int devices = 0;
};

// The ratio of a device's update (its first poll to verdictAt) to its wire-time bound.
double updateRatio(Device& device, Clock::time_point verdictAt) {
    const kv::bench::Stats stats = takeStats(device);
    if (stats.firstInputAt == Clock::time_point{}) {
        std::fprintf(stderr, "bench: %s saw no poll\n", portName(device.com).c_str());
        std::exit(1);
    }
    const double updateMs =
        std::chrono::duration<double, std::milli>(verdictAt - stats.firstInputAt).count();
    return updateMs / kv::bench::wireBoundMs(stats);
}

void failIf(bool failed, const char* what, const Watched& watched) {
    if (!failed)
        return;
    std::fprintf(stderr, "bench: %s (exit %d):\n%s", what, watched.exitCode,
                 watched.output.c_str());
    std::exit(1);
}

// One station run on devices recording to the store that storeArguments name (--log
// FILE or --results URL).
Figures runStation(std::vector<Device*>& devices, const std::string& runtime,
                   const std::vector<std::string>& storeArguments) {
    for (Device* device : devices)
        takeStats(*device);
    std::vector<std::string> arguments = {"--station", "--headless", "--once"};
    arguments.insert(arguments.end(), storeArguments.begin(), storeArguments.end());
    for (const Device* device : devices) {
        arguments.push_back("--port");
        arguments.push_back(portName(device->com));
    }
    // The station's port locks stay private to the benchmark's own ports.
    const std::map<std::string, std::string> environment = {
        {"KESTROVAN_RUNTIME_DIR", runtime}, {"KESTROVAN_STATION_LOCK_DIR", runtime}};
    const auto start = Clock::now();
    kv::test::ChildProcess station(kv::test::kestrovanProgram(), arguments, environment);
    const Watched watched = watch(station, stationVerdictPort);
    Figures figures;
    figures.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    figures.ownCpuMs = watched.ownCpuMs;
    figures.workersCpuMs = watched.childrenCpuMs;
    figures.devices = static_cast<int>(devices.size());
    failIf(watched.exitCode != 0 || !watched.allSucceeded ||
               watched.verdictAt.size() != devices.size(),
           "the station failed", watched);
    std::vector<double> ratios;
    for (Device* device : devices)
        ratios.push_back(updateRatio(*device, watched.verdictAt.at(portName(device->com))));
    figures.worstRatio = *std::max_element(ratios.begin(), ratios.end());
    figures.medianRatio = median(ratios);
    return figures;
}

Figures runOneAfterAnother(std::vector<Device*>& devices) {
    Figures figures;
    std::vector<double> ratios;
    const auto start = Clock::now();
    for (Device* device : devices) {
        takeStats(*device);
        const std::string port = portName(device->com);
        kv::test::ChildProcess run(kv::test::kestrovanProgram(),
                                   {"--headless", "--events", "--port", port}, {});
        const Watched watched = watch(run, [&](const std::string& line) {
            return line.find("\"event\":\"verdict\"") != std::string::npos
                       ? std::optional<std::string>(port)
                       : std::nullopt;
        });
        failIf(watched.exitCode != 0 || !watched.allSucceeded || watched.verdictAt.empty(),
               "a headless run failed", watched);
        ratios.push_back(updateRatio(*device, watched.verdictAt.at(port)));
    }
    figures.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    figures.worstRatio = *std::max_element(ratios.begin(), ratios.end());
    figures.medianRatio = median(ratios);
    return figures;
}

std::vector<Device> startDevices(int count, const std::string& portsDir) {
    std::vector<Device> devices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Device& device = devices[static_cast<std::size_t>(i)];
        const std::uint8_t code = deviceCodes[i % 2];
        kv::MemoryImage image;
        kv::selectImage(code, 0, image);
        const kv::Identification wanted = kv::readImageIdentification(image, code, 1);
        device.com = firstCom + i;
        device.devsim = std::make_unique<kv::test::ChildProcess>(
            kv::test::devsimProgram(),
            std::vector<std::string>{"--com", std::to_string(device.com), "--device", hex(code),
                                     "--bios", "9", "--board", std::to_string(wanted.boardIndex),
                                     "--prep", std::to_string(wanted.prepCode), "--line-timing",
                                     "--baud", "115200", "--flash-delay", "2"},
            std::map<std::string, std::string>{{"KESTROVAN_PORTS_DIR", portsDir}});
        const auto ready = Clock::now() + 10s;
        while (device.devsim->standardOutput().find(portName(device.com)) == std::string::npos) {
            if (!device.devsim->running() || Clock::now() > ready) {
                std::fprintf(stderr, "bench: the simulated %s did not start: %s",
                             portName(device.com).c_str(), device.devsim->standardError().c_str());
                std::exit(1);
            }
            std::this_thread::sleep_for(5ms);
        }
    }
    return devices;
}

void printFigures(const std::string& name, const Figures& figures, bool withCpu) {
    if (withCpu)
        std::printf("%-28s %8.0f %7.3f %7.3f %12.1f %12.1f %10.1f\n", name.c_str(), figures.wallMs,
                    figures.worstRatio, figures.medianRatio, figures.ownCpuMs, figures.workersCpuMs,
                    (figures.ownCpuMs + figures.workersCpuMs) / figures.devices);
    else
        std::printf("%-28s %8.0f %7.3f %7.3f %12s %12s %10s\n", name.c_str(), figures.wallMs,
                    figures.worstRatio, figures.medianRatio, "-", "-", "-");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kv::bench::scaled(3, 1);
    kv::buildPayloadCatalogue();
    kv::test::TempDir ports;
    kv::test::TempDir runtime;
    kv::test::TempDir logs;
    setenv("KESTROVAN_PORTS_DIR", ports.path().c_str(), 1);
    // The records of the PostgreSQL rows go to a server of the bench's own (when the
    // server binaries are installed), through an outbox in the bench's state folder.
    setenv("XDG_STATE_HOME", logs.path().c_str(), 1);

    // Further arguments choose the device counts (at most 64); a tiny run takes the least.
    std::vector<int> counts(std::begin(deviceCounts), std::end(deviceCounts));
    if (kv::bench::tinyRun())
        counts.assign(1, deviceCounts[0]);
    if (argc > 2) {
        counts.clear();
        for (int i = 2; i < argc; ++i)
            counts.push_back(std::clamp(std::atoi(argv[i]), 1, deviceCounts[2]));
    }
    std::vector<Device> devices =
        startDevices(*std::max_element(counts.begin(), counts.end()), ports.path());
    auto& server = kv::test::PostgresServer::shared();
    const bool withServer = server.missing().empty() && server.failure().empty();

    std::printf("%-28s %8s %7s %7s %12s %12s %10s\n", "half dsPIC33FJ64, half 18F26K80", "wall ms",
                "worst", "median", "station cpu", "workers cpu", "cpu/device");
    std::printf("%-28s %8s %7s %7s %12s %12s %10s\n", "", "", "ratio", "ratio", "ms", "ms", "ms");
    int logNumber = 0;
    for (const int count : counts) {
        std::vector<Device*> chosen;
        for (int i = 0; i < count; ++i)
            chosen.push_back(&devices[static_cast<std::size_t>(i)]);
        const std::string prefix = std::to_string(count) + " devices, ";
        for (int round = 0; round < rounds; ++round) {
            const std::string log = logs.path() + "/run" + std::to_string(logNumber++) + ".csv";
            printFigures(prefix + "station", runStation(chosen, runtime.path(), {"--log", log}),
                         true);
            if (withServer && count == databaseDeviceCount)
                printFigures(prefix + "station, PostgreSQL",
                             runStation(chosen, runtime.path(), {"--results", server.uri()}), true);
            if (count == inTurnDeviceCount)
                printFigures(prefix + "in turn", runOneAfterAnother(chosen), false);
        }
    }
    for (auto& device : devices) {
        device.devsim->signal(SIGTERM);
        device.devsim->wait();
    }
    return 0;
}
