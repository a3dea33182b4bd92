/*
 * Accumulates report figures one record at a time, keeping counts rather than records. add files
 * each record under its plant-clock day and station and keeps no-device records apart from device
 * counts. It also collects update intervals per day and station, duration histograms per device
 * and image, resend totals per day and adapter, and a bounded list of the newest failures.
 * figures() turns these maps into lists and leaves their final order to completeReportFigures.
 */
#include "results/report_tally.h"

#include "results/record_csv.h"

#include <algorithm>

namespace kv {

void ReportTally::add(const StationRecord& record) {
    first_ = std::min(first_.value_or(record.time), record.time);
    last_ = std::max(last_.value_or(record.time), record.time);
    const std::string day = plantDays_.dayOf(record.time);
    // The Day entry is created before the no-device branch, so a day with only no-device records
    // still appears in days.
    Day& tally = days_[{day, record.stationName}];
    tally.count.day = day;
    tally.count.station = record.stationName;
    if (!record.code) {
        ++tally.count.noDevice;
        ++noDeviceCauses_[record.verdict];
        return;
    }
    ++(record.success ? tally.count.programmed : tally.count.failed);
    // The update spans from its verdict time less its duration up to the verdict, in milliseconds:
    // a verdict at 100 s after 2500 ms gives (97500, 100000).
    const long long end = static_cast<long long>(record.time) * 1000;
    tally.updates.emplace_back(end - record.durationMs, end);

    for (auto* resends : {&resendsPerDay_[day], &resendsPerAdapter_[record.usbSerial]}) {
        ++resends->devices;
        resends->resends += record.resends;
    }
    resendsPerDay_[day].key = day;
    resendsPerAdapter_[record.usbSerial].key = record.usbSerial;
    if (record.success) {
        ++durations_[{record.device, record.imageSha256}][record.durationMs];
        return;
    }
    ++verdicts_[record.verdict];
    FailureLine line{record.time,      record.stationName, "COM" + std::to_string(record.comNumber),
                     record.usbSerial, record.device,      record.verdict};
    const auto newer = [](const auto& a, const auto& b) {
        // Newest first, and within one second the larger record id string first. upper_bound keeps
        // the list sorted, and the trim after each insert holds it at lastFailureCount entries.
        return std::tie(a.first.time, a.second) > std::tie(b.first.time, b.second);
    };
    std::pair<FailureLine, std::string> entry{std::move(line), record.recordId};
    lastFailures_.insert(std::upper_bound(lastFailures_.begin(), lastFailures_.end(), entry, newer),
                         entry);
    if (lastFailures_.size() > ReportFigures::lastFailureCount)
        lastFailures_.pop_back();
}

ReportFigures ReportTally::figures() const {
    ReportFigures figures;
    figures.first = first_;
    figures.last = last_;
    for (const auto& [key, tally] : days_) {
        figures.days.push_back(tally.count);
        figures.benchSeconds += coveredMilliseconds(tally.updates);
    }
    // Milliseconds are summed over every day and station before one division, so rounding down
    // happens once.
    figures.benchSeconds /= 1000;
    for (const auto& [verdict, count] : verdicts_)
        figures.failures.push_back({verdict, count});
    for (const auto& [cause, count] : noDeviceCauses_)
        figures.noDeviceCauses.push_back({cause, count});
    for (const auto& [key, counts] : durations_)
        figures.durations.push_back(spreadOf(key.first, key.second, counts));
    for (const auto& [day, resends] : resendsPerDay_)
        figures.resendsPerDay.push_back(resends);
    for (const auto& [serial, resends] : resendsPerAdapter_)
        figures.resendsPerAdapter.push_back(resends);
    for (const auto& [line, id] : lastFailures_)
        figures.lastFailures.push_back(line);
    completeReportFigures(figures);
    return figures;
}

} // namespace kv
