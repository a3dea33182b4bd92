// How fast a station's worker gets going: the program started as the station starts it
// (--headless --port COMn --events) on a pseudo-terminal that the benchmark watches and
// never answers. For each start it takes the time to the worker's start event (the
// program loaded, its arguments read, its firmware chosen), the time to the first poll
// byte on the line (the port opened, and the line quiet for the search's 20 ms first),
// the process's CPU time up to that poll, and the start event's own "t" (from the
// program's first static object to the event: the part of the start that is the
// program's own work rather than the system's loading). Prints medians; passes or fails
// nothing.
//
// On Linux it starts kestrovan (what the station started before it had a worker program)
// and kestrovan-worker beside it. With KESTROVAN_BENCH_WINDOWS_FOLDER naming the Windows
// build's folder (bench/worker-start --wine), it starts that build's kestrovan.com and
// kestrovan-worker.exe under Wine (KESTROVAN_WINE, in the prefix WINEPREFIX) instead, the
// pseudo-terminal mapped as the prefix's COM port; the CPU time is then the Windows
// process's, without the wineserver's.
#include "bench/bench_figures.h"
#include "tests/support/built_programs.h"
#include "tests/support/pty_port.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int benchCom = 240;

struct Program {
    std::string name;
    std::vector<std::string> command;
};

struct StartFigures {
    double startEventMs = 0;
    double firstPollMs = 0;
    double cpuMs = 0;
    double ownMs = 0;
};

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    std::exit(1);
}

// The "t" member of an event line.
double eventTime(const std::string& line) {
    const auto at = line.find("\"t\":");
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + 4);
}

// Reads what the line holds now, so that the next run's first byte is its own.
void drain(int master) {
    char buffer[256];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
}

StartFigures startOnce(const Program& program, int master) {
    drain(master);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> command = program.command;
    command.insert(command.end(),
                   {"--headless", "--port", "COM" + std::to_string(benchCom), "--events"});
    std::vector<char*> argv;
    for (auto& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto started = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        fail("cannot start " + command.front());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    std::optional<Clock::time_point> startEventAt;
    std::optional<Clock::time_point> firstPollAt;
    std::string output;
    double ownMs = -1;
    const auto deadline = started + 30s;
    while (!startEventAt || !firstPollAt) {
        pollfd fds[] = {{out[0], POLLIN, 0}, {master, POLLIN, 0}};
        if (Clock::now() > deadline)
            fail(program.name + " neither said it started nor polled within 30 s: " + output);
        if (poll(fds, firstPollAt ? 1 : 2, 100) <= 0)
            continue;
        const auto now = Clock::now();
        if (fds[0].revents != 0) {
            char buffer[4096];
            const ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got <= 0)
                fail(program.name + " ended before its first poll: " + output);
            output.append(buffer, static_cast<std::size_t>(got));
            const auto event = output.find("\"event\":\"start\"");
            if (!startEventAt && event != std::string::npos) {
                startEventAt = now;
                ownMs = eventTime(output.substr(0, event));
            }
        }
        if (!firstPollAt && (fds[1].revents & POLLIN) != 0) {
            firstPollAt = now;
            drain(master);
        }
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ::close(out[0]);
    StartFigures figures;
    figures.startEventMs = msBetween(started, *startEventAt);
    figures.firstPollMs = msBetween(started, *firstPollAt);
    figures.cpuMs = usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 +
                    usage.ru_stime.tv_sec * 1000.0 + usage.ru_stime.tv_usec / 1000.0;
    figures.ownMs = ownMs;
    return figures;
}

void printMedians(const Program& program, int runs, int master) {
    std::vector<double> startEvent, firstPoll, cpu, own;
    for (int run = 0; run < runs; ++run) {
        const StartFigures figures = startOnce(program, master);
        startEvent.push_back(figures.startEventMs);
        firstPoll.push_back(figures.firstPollMs);
        cpu.push_back(figures.cpuMs);
        own.push_back(figures.ownMs);
    }
    using kv::bench::median;
    std::printf("%-24s %12.2f %12.2f %12.2f %12.0f\n", program.name.c_str(), median(startEvent),
                median(firstPoll), median(cpu), median(own));
    std::fflush(stdout);
}

// Wine opens COM<n> through the prefix's dosdevices/com<n> link.
void mapIntoWinePrefix(const std::string& devicePath) {
    namespace fs = std::filesystem;
    const fs::path mapping = fs::path(environmentValue("WINEPREFIX")) / "dosdevices" /
                             ("com" + std::to_string(benchCom));
    std::error_code error;
    fs::remove(mapping, error);
    fs::create_symlink(devicePath, mapping, error);
    if (error)
        fail("cannot map the port into the Wine prefix: " + error.message());
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kv::bench::scaled(20, 1);
    kv::test::TempDir settings;
    kv::test::TempDir runtime;
    setenv("KESTROVAN_SETTINGS_DIR", settings.path().c_str(), 1);
    setenv("KESTROVAN_RUNTIME_DIR", runtime.path().c_str(), 1);
    kv::test::PtyPort port(benchCom);
    // Held open here as well, so the line never hangs up between two starts.
    const int held = ::open(port.devicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (held < 0)
        fail("cannot open the pseudo-terminal");
    fcntl(port.masterFd(), F_SETFL, fcntl(port.masterFd(), F_GETFL) | O_NONBLOCK);

    std::vector<Program> programs;
    const std::string windowsFolder = environmentValue("KESTROVAN_BENCH_WINDOWS_FOLDER");
    if (windowsFolder.empty()) {
        const std::string kestrovan = kv::test::kestrovanProgram();
        const std::string folder = kestrovan.substr(0, kestrovan.rfind('/') + 1);
        programs = {{"kestrovan", {kestrovan}},
                    {"kestrovan-worker", {folder + "kestrovan-worker"}}};
    } else {
        mapIntoWinePrefix(port.devicePath());
        const std::string wine = environmentValue("KESTROVAN_WINE");
        programs = {
            {"kestrovan.com (Wine)", {wine, windowsFolder + "/kestrovan.com"}},
            {"kestrovan-worker.exe (Wine)", {wine, windowsFolder + "/kestrovan-worker.exe"}}};
    }
    std::printf("median of %d starts          start event   first poll  cpu to poll  own part\n",
                runs);
    std::printf("%-24s %12s %12s %12s %12s\n", "", "ms", "ms", "ms", "ms");
    for (const Program& program : programs)
        printMedians(program, runs, port.masterFd());
    ::close(held);
    return 0;
}
