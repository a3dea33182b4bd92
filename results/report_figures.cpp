/*
 * Derives rates from a report's totals and brings figures from any store into one order. spreadOf
 * turns a histogram of durations into nearest-rank percentiles. coveredMilliseconds merges
 * overlapping update intervals so that parallel updates count once. completeReportFigures then
 * rebuilds the totals and stations from the days and sorts every list, so figures gathered in any
 * order come out alike.
 */
#include "results/report_figures.h"

#include <algorithm>
#include <tuple>

namespace kv {

std::optional<double> ReportFigures::yield() const {
    if (devices() == 0)
        return std::nullopt;
    // 95 programmed and 5 failed give 0.95; noDevice records do not count in either part.
    return static_cast<double>(programmed) / static_cast<double>(devices());
}

std::optional<double> ReportFigures::programmedPerHour() const {
    // The floor is exclusive: exactly 1800 bench seconds still gives nothing.
    if (benchSeconds <= perHourFloorSeconds)
        return std::nullopt;
    return static_cast<double>(programmed) * 3600.0 / static_cast<double>(benchSeconds);
}

namespace {

// The rank (from 1) of the nearest-rank percentile of count sorted values.
long long nearestRank(long long count, int percent) {
    // Integer ceiling of count * percent / 100: 7 values at 50 give (350 + 99) / 100 = 4, the
    // fourth smallest.
    return (count * percent + 99) / 100;
}

} // namespace

DurationSpread spreadOf(const std::string& device, const std::string& imageSha256,
                        const DurationCounts& counts) {
    DurationSpread spread{device, imageSha256, 0, 0, 0, 0};
    for (const auto& [duration, count] : counts)
        spread.count += count;
    const std::pair<int, long long*> wanted[] = {
        {10, &spread.p10}, {50, &spread.median}, {90, &spread.p90}};
    for (const auto& [percent, value] : wanted) {
        const long long rank = nearestRank(spread.count, percent);
        long long seen = 0;
        // Durations ascend in the map, and the first whose cumulative count reaches the rank is
        // taken: {100: 3, 200: 4} at rank 4 gives 200. Empty counts leave every percentile at 0.
        for (const auto& [duration, count] : counts) {
            seen += count;
            if (seen >= rank) {
                *value = duration;
                break;
            }
        }
    }
    return spread;
}

long long coveredMilliseconds(UpdateSpans spans) {
    std::sort(spans.begin(), spans.end());
    long long covered = 0;
    std::optional<std::pair<long long, long long>> run;
    for (const auto& span : spans) {
        // With spans sorted by start, a span starting at or before the run's end extends it;
        // otherwise the run is closed. (0,10), (5,20), (30,40) give 20 + 10 = 30.
        if (run && span.first <= run->second) {
            run->second = std::max(run->second, span.second);
            continue;
        }
        if (run)
            covered += run->second - run->first;
        run = span;
    }
    return covered + (run ? run->second - run->first : 0);
}

void completeReportFigures(ReportFigures& figures) {
    auto& f = figures;
    f.programmed = f.failed = f.noDevice = 0;
    f.stations.clear();
    for (const DayCount& day : f.days) {
        f.programmed += day.programmed;
        f.failed += day.failed;
        f.noDevice += day.noDevice;
        f.stations.push_back(day.station);
    }
    std::sort(f.stations.begin(), f.stations.end());
    f.stations.erase(std::unique(f.stations.begin(), f.stations.end()), f.stations.end());
    std::sort(f.days.begin(), f.days.end(), [](const DayCount& a, const DayCount& b) {
        return std::tie(a.day, a.station) < std::tie(b.day, b.station);
    });
    for (auto* counts : {&f.failures, &f.noDeviceCauses})
        std::sort(counts->begin(), counts->end(), [](const VerdictCount& a, const VerdictCount& b) {
            // Comparing b's count against a's sorts counts descending while verdict text stays
            // ascending.
            return std::tie(b.count, a.verdict) < std::tie(a.count, b.verdict);
        });
    std::sort(f.durations.begin(), f.durations.end(),
              [](const DurationSpread& a, const DurationSpread& b) {
                  return std::tie(a.device, a.imageSha256) < std::tie(b.device, b.imageSha256);
              });
    std::sort(f.resendsPerDay.begin(), f.resendsPerDay.end(),
              [](const ResendCount& a, const ResendCount& b) { return a.key < b.key; });
    std::sort(f.resendsPerAdapter.begin(), f.resendsPerAdapter.end(),
              [](const ResendCount& a, const ResendCount& b) {
                  return std::tie(b.resends, a.key) < std::tie(a.resends, b.key);
              });
}

} // namespace kv
