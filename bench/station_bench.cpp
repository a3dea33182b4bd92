// Eight simulated devices (kestrovan-devsim processes, line timing on) programmed at
// once by one station recording to CSV, and to PostgreSQL through its outbox, side by
// side with eight single headless runs one after the other. Prints each mode's wall
// time, the ratio of every device's update time to its own wire-time bound, and the
// station's own CPU time (the supervisor, not its workers). Passes or fails nothing.
#include "bench/devsim_stats.h"
#include "payload/image_selection.h"
#include "payload/payload_catalogue.h"
#include "results/record_csv.h"
#include "results/result_export.h"
#include "tests/support/child_process.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int deviceCount = 8;
constexpr int firstCom = 231;
constexpr std::uint8_t deviceCodes[] = {0xFC, 0x48};

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The wire-time bound of what a device received and sent since its previous report.
double boundMs(kv::test::ChildProcess& devsim, std::size_t& consumed) {
    devsim.signal(SIGUSR1);
    return kv::bench::wireBoundMs(kv::bench::readStats(devsim, consumed));
}

struct Device {
    std::unique_ptr<kv::test::ChildProcess> devsim;
    std::size_t consumed = 0;
    int com = 0;
};

// Starts program without a shell, its output dropped; returns the pid.
pid_t spawn(const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "bench: cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the process and returns the CPU time it used itself (its children not
// counted), read from /proc before it is reaped.
double ownCpuMsAtExit(pid_t pid, int& status) {
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    // Fields 14 and 15 of the stat line (utime, stime), counted after the command name.
    const double ticks = std::stod(values.at(11)) + std::stod(values.at(12));
    waitpid(pid, &status, 0);
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// port -> duration_ms of the successes in a result store (the latest of each port).
std::map<std::string, double> durationsOf(const std::string& address) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    kv::exportResults(address, {}, out, stderr);
    std::fclose(out);
    std::istringstream lines(std::string(text, size));
    std::free(text);
    std::map<std::string, double> durations;
    kv::RecordCsvReader reader;
    std::string line;
    std::getline(lines, line);
    reader.readHeader(line);
    while (std::getline(lines, line)) {
        const auto record = reader.readLine(line);
        if (record && record->success)
            durations["COM" + std::to_string(record->comNumber)] =
                static_cast<double>(record->durationMs);
    }
    return durations;
}

struct Figures {
    double wallMs = 0;
    double worstRatio = 0;
    double medianRatio = 0;
    double ownCpuMs = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One station run recording to the store that storeArguments name (--log FILE or
// --results URL), read back from address.
Figures runStation(std::vector<Device>& devices, const std::string& runtime,
                   const std::vector<std::string>& storeArguments, const std::string& address) {
    for (auto& device : devices)
        boundMs(*device.devsim, device.consumed);
    std::vector<std::string> arguments = {KESTROVAN_PROGRAM, "--station", "--headless", "--once"};
    arguments.insert(arguments.end(), storeArguments.begin(), storeArguments.end());
    for (const auto& device : devices) {
        arguments.push_back("--port");
        arguments.push_back("COM" + std::to_string(device.com));
    }
    setenv("KESTROVAN_RUNTIME_DIR", runtime.c_str(), 1);
    // The station's port locks stay private to the benchmark's own ports.
    setenv("KESTROVAN_STATION_LOCK_DIR", runtime.c_str(), 1);
    const auto start = Clock::now();
    const pid_t station = spawn(arguments);
    int status = 0;
    Figures figures;
    figures.ownCpuMs = ownCpuMsAtExit(station, status);
    figures.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: the station failed (status %d)\n", status);
        std::exit(1);
    }
    const auto durations = durationsOf(address);
    std::vector<double> ratios;
    for (auto& device : devices) {
        const double bound = boundMs(*device.devsim, device.consumed);
        ratios.push_back(durations.at("COM" + std::to_string(device.com)) / bound);
    }
    figures.worstRatio = *std::max_element(ratios.begin(), ratios.end());
    figures.medianRatio = median(ratios);
    return figures;
}

Figures runOneAfterAnother(std::vector<Device>& devices,
                           const std::map<std::string, std::string>& environment) {
    Figures figures;
    std::vector<double> ratios;
    const auto start = Clock::now();
    for (auto& device : devices) {
        boundMs(*device.devsim, device.consumed);
        kv::test::ChildProcess run(
            KESTROVAN_PROGRAM,
            {"--headless", "--events", "--port", "COM" + std::to_string(device.com)}, environment);
        if (run.wait(120s) != 0) {
            std::fprintf(stderr, "bench: a headless run failed:\n%s", run.standardOutput().c_str());
            std::exit(1);
        }
        const std::string out = run.standardOutput();
        const auto verdict = nlohmann::json::parse(out.substr(out.rfind("{\"v\"")));
        ratios.push_back(verdict["duration_ms"].get<double>() /
                         boundMs(*device.devsim, device.consumed));
    }
    figures.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    figures.worstRatio = *std::max_element(ratios.begin(), ratios.end());
    figures.medianRatio = median(ratios);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    kv::buildPayloadCatalogue();
    kv::test::TempDir ports;
    kv::test::TempDir runtime;
    kv::test::TempDir logs;
    setenv("KESTROVAN_PORTS_DIR", ports.path().c_str(), 1);

    std::vector<Device> devices(deviceCount);
    for (int i = 0; i < deviceCount; ++i) {
        const std::uint8_t code = deviceCodes[i % 2];
        kv::MemoryImage image;
        kv::selectImage(code, 0, image);
        const kv::Identification wanted = kv::readImageIdentification(image, code, 1);
        devices[i].com = firstCom + i;
        devices[i].devsim = std::make_unique<kv::test::ChildProcess>(
            KESTROVAN_DEVSIM,
            std::vector<std::string>{"--com", std::to_string(devices[i].com), "--device", hex(code),
                                     "--bios", "9", "--board", std::to_string(wanted.boardIndex),
                                     "--prep", std::to_string(wanted.prepCode), "--line-timing",
                                     "--baud", "115200", "--flash-delay", "2"},
            std::map<std::string, std::string>{{"KESTROVAN_PORTS_DIR", ports.path()}});
        const auto ready = Clock::now() + 10s;
        while (devices[i].devsim->standardOutput().find("COM" + std::to_string(devices[i].com)) ==
                   std::string::npos &&
               Clock::now() < ready)
            std::this_thread::sleep_for(5ms);
    }

    std::printf("%-34s %10s %12s %12s %14s %10s\n", "8 devices (4 dsPIC33FJ64, 4 PIC18F26K80)",
                "wall ms", "worst ratio", "median ratio", "station cpu ms", "cpu/wall");
    const std::map<std::string, std::string> environment = {{"KESTROVAN_PORTS_DIR", ports.path()}};
    // The records of the PostgreSQL rows go to a server of the bench's own (when the
    // server binaries are installed), through an outbox in the bench's state folder.
    setenv("XDG_STATE_HOME", logs.path().c_str(), 1);
    auto& server = kv::test::PostgresServer::shared();
    const bool withServer = server.missing().empty() && server.failure().empty();
    const auto printStation = [](const char* name, const Figures& station) {
        std::printf("%-34s %10.0f %12.3f %12.3f %14.1f %9.2f%%\n", name, station.wallMs,
                    station.worstRatio, station.medianRatio, station.ownCpuMs,
                    100.0 * station.ownCpuMs / station.wallMs);
    };
    for (int run = 0; run < runs; ++run) {
        const std::string log = logs.path() + "/run" + std::to_string(run) + ".csv";
        printStation("station, all at once",
                     runStation(devices, runtime.path(), {"--log", log}, "csv:" + log));
        if (withServer)
            printStation(
                "station, all at once, PostgreSQL",
                runStation(devices, runtime.path(), {"--results", server.uri()}, server.uri()));
        const Figures single = runOneAfterAnother(devices, environment);
        std::printf("%-34s %10.0f %12.3f %12.3f %14s %10s\n", "single headless runs, in turn",
                    single.wallMs, single.worstRatio, single.medianRatio, "-", "-");
        std::fflush(stdout);
    }
    for (auto& device : devices) {
        device.devsim->signal(SIGTERM);
        device.devsim->wait();
    }
    return 0;
}
