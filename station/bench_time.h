#pragma once
// A station's bench time: the time during which at least one of its updates ran, each
// from its start to its verdict; overlapping updates count once and idle gaps not at
// all, as in the yield report, so that the station's rate per hour is the report's.
#include <chrono>
#include <utility>
#include <vector>

namespace kv {

class BenchTime {
  public:
    // An update whose verdict came at endMs (of a steady clock, in milliseconds, never
    // before an earlier verdict's) after durationMs.
    void add(long long endMs, long long durationMs);
    std::chrono::milliseconds covered() const { return std::chrono::milliseconds(coveredMs_); }

  private:
    // Disjoint runs of updates, by their start; one per idle gap.
    std::vector<std::pair<long long, long long>> runs_;
    long long coveredMs_ = 0;
};

} // namespace kv
