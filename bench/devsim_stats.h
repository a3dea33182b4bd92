#pragma once
// What the benchmarks read from a kestrovan-devsim process: the line counters it prints
// on SIGUSR1, and the time those bytes and flash writes need at least.
#include "tests/support/child_process.h"

#include <chrono>
#include <cstddef>

namespace kv::bench {

struct Stats {
    double hostBytes = 0, deviceBytes = 0, flashWrites = 0;
    // When the device read the updater's first byte since its previous report (the
    // first poll of the run), on this process's steady clock; the epoch when none came.
    std::chrono::steady_clock::time_point firstInputAt{};
};

// Reads lines the device server prints until one starts with "stats "; consumed is how
// much of its output was read before. Exits the benchmark when none comes.
Stats readStats(test::ChildProcess& devsim, std::size_t& consumed);

// 11 bits a byte at 115200 baud, plus 2 ms per flash write.
double wireBoundMs(const Stats& stats);

} // namespace kv::bench
