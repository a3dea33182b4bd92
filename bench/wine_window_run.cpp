/*
 * Drives a Windows window program under Wine as the benchmark's updater. The constructor writes
 * the port into the registry through wine's reg, starts the window, and repeats the inspector's
 * survey until a visible KestrovanForm window with a menu appears; it keeps that window's caption.
 * runOnce starts the inspector's timed press of START and watches its output while it runs, timing
 * from the first complete line to the complete "ended" line. It also reads the window process's
 * CPU time from /proc before and after the press. The destructor closes the window by its caption
 * and needs it to exit with 0; any failure prints the child's output and ends the benchmark with
 * status 1.
 */
#include "bench/wine_window_run.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kv::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Passed after every verb, so the inspector acts on this program's windows.
const std::string programName = "kestrovan.exe";
// Registry key under which the constructor stores the port, as value "com".
const std::string editionBKey = "HKLM\\Software\\Holvinetra\\Upgrade";

// An unset variable and an empty one both come back as an empty string.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// std::exit does not unwind the stack, so no destructor of a live WineWindowRun runs after a
// failure and the window is not closed.
[[noreturn]] void giveUp(const std::string& why, test::ChildProcess& process) {
    std::fprintf(stderr, "bench: %s\n%s%s", why.c_str(), process.standardOutput().c_str(),
                 process.standardError().c_str());
    std::exit(1);
}

// A Windows program under Wine, to its end; its output.
std::string runUnderWine(const std::vector<std::string>& arguments) {
    // The child gets no added environment; any exit code other than 0 within 60 s ends the
    // benchmark.
    test::ChildProcess process(environmentValue("KESTROVAN_WINE"), arguments, {});
    if (process.wait(60s) != 0)
        giveUp("wine " + arguments.front() + " failed", process);
    return process.standardOutput();
}

// The inspector's command line for verb on the window program; target when the verb
// has one.
std::vector<std::string> inspector(const std::string& verb, const std::string& target = {}) {
    std::vector<std::string> arguments = {environmentValue("KESTROVAN_BENCH_INSPECTOR"), verb,
                                          programName};
    if (!target.empty())
        arguments.push_back(target);
    return arguments;
}

// User and system time of a process, from /proc.
double cpuMsOf(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis; utime and stime are the 12th
    // and 13th of them.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // Fields are counted from 1 after the name, and a missing field ends the loop early. For
    // example, 150 ticks of utime plus 50 of stime at 100 ticks per second gives 2000 ms.
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i >= 12)
            ticks += std::stod(field);
    }
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

// Window runs happen only when the window program's variable is set and not empty.
bool windowRunsWanted() {
    return !environmentValue("KESTROVAN_BENCH_WINDOW_PROGRAM").empty();
}

WineWindowRun::WineWindowRun(int comNumber, const std::map<std::string, std::string>& environment) {
    // The stored value is comNumber - 1 as text, so COM240 is written as "239". /reg:32 writes the
    // 32-bit view and /f overwrites without asking.
    runUnderWine({"reg", "add", editionBKey, "/v", "com", "/t", "REG_SZ", "/d",
                  std::to_string(comNumber - 1), "/reg:32", "/f"});
    // Held through a pointer so that it outlives the constructor and the destructor can wait on
    // it.
    window_ = std::make_unique<test::ChildProcess>(
        environmentValue("KESTROVAN_WINE"),
        std::vector<std::string>{environmentValue("KESTROVAN_BENCH_WINDOW_PROGRAM")}, environment);
    const auto end = Clock::now() + 60s;
    // Surveys follow one another without a pause, and the deadline is checked only between them.
    // Within one survey the last matching window wins.
    while (caption_.empty() && Clock::now() < end) {
        for (const auto& window : nlohmann::json::parse(runUnderWine(inspector("survey")))) {
            if (window["class"] == "KestrovanForm" && window["hasMenu"].get<bool>() &&
                window["visible"].get<bool>())
                caption_ = window["text"];
        }
    }
    if (caption_.empty())
        giveUp("the edition B window did not show", *window_);
}

WineWindowRun::~WineWindowRun() {
    // A failed close exits at once, without waiting on the window.
    runUnderWine(inspector("close", caption_));
    if (window_->wait(60s) != 0)
        giveUp("the window did not end with 0", *window_);
}

UpdateTimes WineWindowRun::runOnce() {
    const double cpuBefore = cpuMsOf(window_->pid());
    test::ChildProcess press(environmentValue("KESTROVAN_WINE"), inspector("timed-press", "START"),
                             {});
    // A default time_point means "not seen yet" for both marks.
    Clock::time_point started{};
    Clock::time_point ended{};
    // alive is read before the output, so output written just before the press ended is still
    // examined once more before the loop stops.
    for (bool alive = true; alive && ended == Clock::time_point{};) {
        alive = press.running();
        // A line is in once its end is: "started" first, then "ended ...".
        const std::string out = press.standardOutput();
        const auto endedAt = out.find("ended ");
        // The first newline anywhere completes the "started" line. Each mark is the moment it is
        // noticed, so it lags by up to one 100 µs sleep plus the time to read the output.
        if (started == Clock::time_point{} && out.find('\n') != std::string::npos)
            started = Clock::now();
        if (endedAt != std::string::npos && out.find('\n', endedAt) != std::string::npos)
            ended = Clock::now();
        std::this_thread::sleep_for(100us);
    }
    if (press.wait(60s) != 0 || started == Clock::time_point{} || ended == Clock::time_point{})
        giveUp("the press of START was not timed", press);
    // The verdict counts only with its quotes, as the inspector prints it.
    if (press.standardOutput().find("\"Program OK\"") == std::string::npos)
        giveUp("the window's update failed", press);
    // Wall time between the two marks, and the window's CPU time spent across the press.
    return {std::chrono::duration<double, std::milli>(ended - started).count(),
            cpuMsOf(window_->pid()) - cpuBefore};
}

} // namespace kv::bench
