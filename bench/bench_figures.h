#pragma once
// Small pieces the benchmarks share: the device code as kestrovan-devsim takes it, the
// median of a row's runs, and the tiny size at which ./test runs each benchmark once so
// that a broken one fails the run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kv::bench {

// "0xFC": the --device argument of kestrovan-devsim.
inline std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The middle value (the upper middle of an even count); values must not be empty.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// KESTROVAN_BENCH_TINY set and not empty: the benchmark runs once at a tiny size, to
// prove it still works; its figures mean nothing then.
inline bool tinyRun() {
    const char* tiny = std::getenv("KESTROVAN_BENCH_TINY");
    return tiny && *tiny;
}

// full, or tiny in a tiny run.
inline int scaled(int full, int tiny) {
    return tinyRun() ? tiny : full;
}

} // namespace kv::bench
