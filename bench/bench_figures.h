#pragma once
// Small pieces the benchmarks share: the device code as kestrovan-devsim takes it, and
// the median of a row's runs.
#include <algorithm>
#include <cstdio>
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

} // namespace kv::bench
