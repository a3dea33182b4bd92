// kestrovan.exe's edition B window under Wine as the benchmark's updater: the window
// opens once on the benchmark's port and stays open; each run is a press of START
// through the test inspector, timed from the moment START goes (the window hides it just
// before the search's first poll, where the headless run prints "Search Device") to the
// moment it is usable again, with the verdict read from the status bar then. Named by
// KESTROVAN_BENCH_WINDOW_PROGRAM (kestrovan.exe) and KESTROVAN_BENCH_INSPECTOR
// (kestrovan-inspector.exe), run with KESTROVAN_WINE in the prefix WINEPREFIX, shown on DISPLAY.
#pragma once

#include "tests/support/child_process.h"

#include <map>
#include <memory>
#include <string>

namespace kv::bench {

struct UpdateTimes {
    double runMs = 0;
    double cpuMs = 0;
};

bool windowRunsWanted();

class WineWindowRun {
  public:
    // Saves COM<comNumber> as the window's port, opens the window with environment added
    // to the benchmark's own, and waits until it shows.
    WineWindowRun(int comNumber, const std::map<std::string, std::string>& environment);
    // Closes the window as its close box does, and waits for the program to end.
    ~WineWindowRun();
    WineWindowRun(const WineWindowRun&) = delete;
    WineWindowRun& operator=(const WineWindowRun&) = delete;

    // One update from a press of START; exits the benchmark unless it ends "Program OK".
    UpdateTimes runOnce();

  private:
    std::unique_ptr<test::ChildProcess> window_;
    std::string caption_;
};

} // namespace kv::bench
