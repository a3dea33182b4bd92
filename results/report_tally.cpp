#include "results/report_tally.h"

#include "results/record_csv.h"

#include <algorithm>

namespace kv {

void ReportTally::add(const StationRecord& record) {
    totals_.first = std::min(totals_.first.value_or(record.time), record.time);
    totals_.last = std::max(totals_.last.value_or(record.time), record.time);
    const std::string day = isoTime(record.time).substr(0, 10);
    Day& tally = days_[{day, record.stationName}];
    tally.count.day = day;
    tally.count.station = record.stationName;
    if (!record.code) {
        ++tally.count.noDevice;
        return;
    }
    ++(record.success ? tally.count.programmed : tally.count.failed);
    const std::time_t start = record.time - record.durationMs / 1000;
    tally.benchStart = std::min(tally.benchStart.value_or(start), start);
    tally.benchEnd = std::max(tally.benchEnd.value_or(record.time), record.time);

    for (auto* resends : {&resendsPerDay_[day], &resendsPerAdapter_[record.usbSerial]}) {
        ++resends->devices;
        resends->resends += record.resends;
    }
    resendsPerDay_[day].key = day;
    resendsPerAdapter_[record.usbSerial].key = record.usbSerial;
    if (record.success) {
        durations_[{record.device, record.imageSha256}].push_back(record.durationMs);
        return;
    }
    ++verdicts_[record.verdict];
    FailureLine line{record.time,      record.stationName, "COM" + std::to_string(record.comNumber),
                     record.usbSerial, record.device,      record.verdict};
    const auto newer = [](const auto& a, const auto& b) {
        return std::tie(a.first.time, a.second) > std::tie(b.first.time, b.second);
    };
    std::pair<FailureLine, std::string> entry{std::move(line), record.recordId};
    lastFailures_.insert(std::upper_bound(lastFailures_.begin(), lastFailures_.end(), entry, newer),
                         entry);
    if (lastFailures_.size() > ReportFigures::lastFailureCount)
        lastFailures_.pop_back();
}

ReportFigures ReportTally::figures() const {
    ReportFigures figures = totals_;
    for (const auto& [key, tally] : days_) {
        figures.days.push_back(tally.count);
        figures.programmed += tally.count.programmed;
        figures.failed += tally.count.failed;
        figures.noDevice += tally.count.noDevice;
        if (tally.benchStart)
            figures.benchSeconds += *tally.benchEnd - *tally.benchStart;
        if (std::find(figures.stations.begin(), figures.stations.end(), key.second) ==
            figures.stations.end())
            figures.stations.push_back(key.second);
    }
    for (const auto& [verdict, count] : verdicts_)
        figures.failures.push_back({verdict, count});
    for (auto [key, values] : durations_) {
        std::sort(values.begin(), values.end());
        const auto count = static_cast<long long>(values.size());
        const auto at = [&](int percent) { return values[nearestRank(count, percent) - 1]; };
        figures.durations.push_back({key.first, key.second, count, at(10), at(50), at(90)});
    }
    for (const auto& [day, resends] : resendsPerDay_)
        figures.resendsPerDay.push_back(resends);
    for (const auto& [serial, resends] : resendsPerAdapter_)
        figures.resendsPerAdapter.push_back(resends);
    for (const auto& [line, id] : lastFailures_)
        figures.lastFailures.push_back(line);
    putInReportOrder(figures);
    return figures;
}

} // namespace kv
