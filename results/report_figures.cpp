#include "results/report_figures.h"

#include <algorithm>
#include <tuple>

namespace kv {

std::optional<double> ReportFigures::yield() const {
    if (devices() == 0)
        return std::nullopt;
    return static_cast<double>(programmed) / static_cast<double>(devices());
}

std::optional<double> ReportFigures::programmedPerHour() const {
    if (benchSeconds <= 0)
        return std::nullopt;
    return static_cast<double>(programmed) * 3600.0 / static_cast<double>(benchSeconds);
}

void putInReportOrder(ReportFigures& figures) {
    auto& f = figures;
    std::sort(f.stations.begin(), f.stations.end());
    std::sort(f.days.begin(), f.days.end(), [](const DayCount& a, const DayCount& b) {
        return std::tie(a.day, a.station) < std::tie(b.day, b.station);
    });
    std::sort(f.failures.begin(), f.failures.end(),
              [](const VerdictCount& a, const VerdictCount& b) {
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

long long nearestRank(long long count, int percent) {
    return (count * percent + 99) / 100;
}

} // namespace kv
