// Updates the simulated device (kestrovan-devsim in its own process, line timing on)
// with both sample images, in both wait modes, and compares the run time with the time
// the bytes need on the wire. Prints figures; passes or fails nothing.
//
// With KESTROVAN_BENCH_WINDOWS_PROGRAM naming kestrovan.exe (bench/run --wine), that
// program runs under Wine (KESTROVAN_WINE, in the prefix WINEPREFIX) instead, the
// simulator's pseudo-terminal mapped as the prefix's COM port. With
// KESTROVAN_BENCH_WINDOW_PROGRAM as well, the same updates are then started from the
// edition B window (bench/wine_window_run.h) and printed as a table of their own.

#include "bench/bench_figures.h"
#include "bench/devsim_stats.h"
#include "bench/wine_window_run.h"
#include "payload/image_selection.h"
#include "payload/payload_catalogue.h"
#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using kv::bench::hex;
using kv::bench::median;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int benchCom = 230;

struct Sample {
    const char* name;
    std::uint8_t deviceCode;
    std::uint8_t biosVersion;
};

constexpr Sample samples[] = {
    {"column 6 (dsPIC33FJ64, 34500 bytes)", 0xFC, 9},
    {"column 9 (PIC18F26K80, 14195 bytes)", 0x48, 9},
};

struct RunFigures {
    kv::bench::UpdateTimes times;
    double boundMs = 0;
};

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The updater's program and the arguments before its own.
struct UpdaterCommand {
    std::string program;
    std::vector<std::string> leading;
};

UpdaterCommand updaterCommand() {
    const std::string windowsProgram = environmentValue("KESTROVAN_BENCH_WINDOWS_PROGRAM");
    if (windowsProgram.empty())
        return {kv::test::kestrovanProgram(), {}};
    return {environmentValue("KESTROVAN_WINE"), {windowsProgram}};
}

bool underWine() {
    return !environmentValue("KESTROVAN_BENCH_WINDOWS_PROGRAM").empty();
}

// Wine opens COM<n> through the prefix's dosdevices/com<n> link.
void mapIntoWinePrefix(const std::string& portsDir) {
    namespace fs = std::filesystem;
    const std::string com = std::to_string(benchCom);
    const fs::path mapping =
        fs::path(environmentValue("WINEPREFIX")) / "dosdevices" / ("com" + com);
    std::error_code error;
    fs::remove(mapping, error);
    fs::create_symlink(fs::read_symlink(fs::path(portsDir) / ("COM" + com), error), mapping, error);
    if (error) {
        std::fprintf(stderr, "bench: cannot map COM%s into the Wine prefix: %s\n", com.c_str(),
                     error.message().c_str());
        std::exit(1);
    }
}

// Whether output holds a line that ends with text; a Windows program ends its lines
// with CR LF.
bool hasLine(const std::string& output, const std::string& text) {
    return output.find(text + "\n") != std::string::npos ||
           output.find(text + "\r\n") != std::string::npos;
}

double cpuMsOfChildren() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 +
           usage.ru_stime.tv_sec * 1000.0 + usage.ru_stime.tv_usec / 1000.0;
}

kv::bench::UpdateTimes headlessRun(const std::map<std::string, std::string>& environment) {
    const double cpuBefore = cpuMsOfChildren();
    UpdaterCommand command = updaterCommand();
    command.leading.insert(command.leading.end(),
                           {"--headless", "--port", "COM" + std::to_string(benchCom)});
    kv::test::ChildProcess updater(command.program, command.leading, environment);
    Clock::time_point searchStarted{};
    Clock::time_point verdict{};
    std::size_t seen = 0;
    while (updater.running()) {
        const std::string out = updater.standardOutput();
        if (out.size() != seen) {
            if (searchStarted == Clock::time_point{} && hasLine(out, "Search Device"))
                searchStarted = Clock::now();
            if (hasLine(out, "Program OK") || hasLine(out, "!!"))
                verdict = Clock::now();
            seen = out.size();
        }
        std::this_thread::sleep_for(100us);
    }
    // The verdict may have come with the exit, after the last look at the output.
    if (verdict == Clock::time_point{} && (hasLine(updater.standardOutput(), "Program OK") ||
                                           hasLine(updater.standardOutput(), "!!")))
        verdict = Clock::now();
    const int code = updater.wait();
    if (code != 0 || verdict == Clock::time_point{}) {
        std::fprintf(stderr, "bench: the update failed (exit %d):\n%s%s", code,
                     updater.standardOutput().c_str(), updater.standardError().c_str());
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(verdict - searchStarted).count(),
            cpuMsOfChildren() - cpuBefore};
}

// One update, and the wire-time bound of what the simulator received and sent for it.
template <typename Update>
RunFigures measuredRun(kv::test::ChildProcess& devsim, std::size_t& consumed, Update update) {
    devsim.signal(SIGUSR1);
    kv::bench::readStats(devsim, consumed);
    RunFigures figures;
    figures.times = update();
    devsim.signal(SIGUSR1);
    figures.boundMs = kv::bench::wireBoundMs(kv::bench::readStats(devsim, consumed));
    return figures;
}

// The medians of a row's runs: run time, bound, their ratio and the updater's CPU time.
std::string rowOf(const char* image, const char* wait, const std::vector<RunFigures>& runs) {
    std::vector<double> times, bounds, cpus;
    for (const RunFigures& figures : runs) {
        times.push_back(figures.times.runMs);
        bounds.push_back(figures.boundMs);
        cpus.push_back(figures.times.cpuMs);
    }
    const double time = median(times);
    const double bound = median(bounds);
    char row[160];
    std::snprintf(row, sizeof row, "%-38s %-9s %11.1f %11.1f %7.3f %13.1f", image, wait, time,
                  bound, time / bound, median(cpus));
    return row;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kv::bench::scaled(5, 1);
    kv::buildPayloadCatalogue();
    kv::test::TempDir ports;
    std::vector<std::string> windowRows;

    std::printf("%-38s %-9s %11s %11s %7s %13s\n", "image", "wait", "median ms", "bound ms",
                "ratio", "updater cpu ms");
    for (const Sample& sample : samples) {
        if (kv::bench::tinyRun() && &sample != samples)
            break;
        kv::MemoryImage image;
        kv::selectImage(sample.deviceCode, 0, image);
        const kv::Identification wanted = kv::readImageIdentification(image, sample.deviceCode, 1);
        const std::string identity[] = {"--device", hex(sample.deviceCode),
                                        "--bios",   std::to_string(sample.biosVersion),
                                        "--board",  std::to_string(wanted.boardIndex),
                                        "--prep",   std::to_string(wanted.prepCode)};
        std::vector<std::string> devsimArguments = {"--com", std::to_string(benchCom)};
        devsimArguments.insert(devsimArguments.end(), std::begin(identity), std::end(identity));
        devsimArguments.insert(devsimArguments.end(),
                               {"--line-timing", "--baud", "115200", "--flash-delay", "2"});
        if (underWine())
            devsimArguments.push_back("--own-terminal");
        kv::test::ChildProcess devsim(kv::test::devsimProgram(), devsimArguments,
                                      {{"KESTROVAN_PORTS_DIR", ports.path()}});
        std::size_t consumed = 0;
        const auto ready = Clock::now() + 10s;
        while (devsim.standardOutput().find("COM" + std::to_string(benchCom)) ==
                   std::string::npos &&
               Clock::now() < ready)
            std::this_thread::sleep_for(5ms);
        if (underWine())
            mapIntoWinePrefix(ports.path());

        for (const bool sleeping : {false, true}) {
            if (kv::bench::tinyRun() && sleeping)
                break;
            std::map<std::string, std::string> environment = {
                {"KESTROVAN_PORTS_DIR", ports.path()}, {"KESTROVAN_WAIT", sleeping ? "sleep" : ""}};
            const char* wait = sleeping ? "sleeping" : "waking";
            std::vector<RunFigures> headless;
            for (int run = 0; run < runs; ++run)
                headless.push_back(
                    measuredRun(devsim, consumed, [&] { return headlessRun(environment); }));
            std::printf("%s\n", rowOf(sample.name, wait, headless).c_str());
            std::fflush(stdout);
            if (!kv::bench::windowRunsWanted())
                continue;
            // The window is opened once per wait mode, which it reads when it starts.
            kv::bench::WineWindowRun window(benchCom, environment);
            std::vector<RunFigures> windowed;
            for (int run = 0; run < runs; ++run)
                windowed.push_back(measuredRun(devsim, consumed, [&] { return window.runOnce(); }));
            windowRows.push_back(rowOf(sample.name, wait, windowed));
        }
        devsim.signal(SIGTERM);
        devsim.wait();
    }
    if (!windowRows.empty()) {
        std::printf(
            "\nedition B window, START pressed (from START hidden to START usable again)\n");
        for (const std::string& row : windowRows)
            std::printf("%s\n", row.c_str());
    }
    return 0;
}
