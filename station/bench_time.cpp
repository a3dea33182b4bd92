#include "station/bench_time.h"

#include <algorithm>

namespace kv {

void BenchTime::add(long long endMs, long long durationMs) {
    long long start = endMs - std::max(durationMs, 0LL);
    long long end = endMs;
    // The verdicts come in order: only the latest runs can meet the new update.
    while (!runs_.empty() && runs_.back().second >= start) {
        start = std::min(start, runs_.back().first);
        end = std::max(end, runs_.back().second);
        coveredMs_ -= runs_.back().second - runs_.back().first;
        runs_.pop_back();
    }
    runs_.emplace_back(start, end);
    coveredMs_ += end - start;
}

} // namespace kv
