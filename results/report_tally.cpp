#include "results/report_tally.h"

#include "results/record_csv.h"

#include <algorithm>

namespace kv {

void ReportTally::closeEarlierDay(const std::string& station, const std::string& day) {
    const auto open = openDays_.try_emplace(station, day);
    if (open.second || open.first->second >= day)
        return;
    Day& earlier = days_[{open.first->second, station}];
    earlier.coveredMs += coveredMilliseconds(std::move(earlier.updates));
    earlier.updates = {};
    open.first->second = day;
}

void ReportTally::add(const StationRecord& record) {
    first_ = std::min(first_.value_or(record.time), record.time);
    last_ = std::max(last_.value_or(record.time), record.time);
    const std::string day = plantDays_.dayOf(record.time);
    if (order_ == Order::byTime)
        closeEarlierDay(record.stationName, day);
    Day& tally = days_[{day, record.stationName}];
    if (tally.count.day.empty()) {
        tally.count.day = day;
        tally.count.station = record.stationName;
    }
    if (!record.code) {
        ++tally.count.noDevice;
        ++noDeviceCauses_[record.verdict];
        return;
    }
    ++(record.success ? tally.count.programmed : tally.count.failed);
    const long long end = static_cast<long long>(record.time) * 1000;
    tally.updates.emplace_back(end - record.durationMs, end);

    ResendCount& perDay = resendsPerDay_[day];
    ResendCount& perAdapter = resendsPerAdapter_[record.usbSerial];
    for (ResendCount* resends : {&perDay, &perAdapter}) {
        ++resends->devices;
        resends->resends += record.resends;
    }
    if (record.success) {
        auto device = durations_.find(record.device);
        if (device == durations_.end())
            device = durations_.emplace(record.device, ImageDurations{}).first;
        auto image = device->second.find(record.imageSha256);
        if (image == device->second.end())
            image = device->second.emplace(record.imageSha256, DurationCounts{}).first;
        ++image->second[record.durationMs];
        return;
    }
    ++verdicts_[record.verdict];
    if (lastFailures_.size() == ReportFigures::lastFailureCount &&
        std::tie(record.time, record.recordId) <=
            std::tie(lastFailures_.back().first.time, lastFailures_.back().second))
        return;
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
    ReportFigures figures;
    figures.first = first_;
    figures.last = last_;
    for (const auto& [key, tally] : days_) {
        figures.days.push_back(tally.count);
        figures.benchSeconds += tally.coveredMs + coveredMilliseconds(tally.updates);
    }
    figures.benchSeconds /= 1000;
    for (const auto& [verdict, count] : verdicts_)
        figures.failures.push_back({verdict, count});
    for (const auto& [cause, count] : noDeviceCauses_)
        figures.noDeviceCauses.push_back({cause, count});
    for (const auto& [device, images] : durations_)
        for (const auto& [image, counts] : images)
            figures.durations.push_back(spreadOf(device, image, counts));
    for (auto [day, resends] : resendsPerDay_) {
        resends.key = day;
        figures.resendsPerDay.push_back(resends);
    }
    for (auto [serial, resends] : resendsPerAdapter_) {
        resends.key = serial;
        figures.resendsPerAdapter.push_back(resends);
    }
    for (const auto& [line, id] : lastFailures_)
        figures.lastFailures.push_back(line);
    completeReportFigures(figures);
    return figures;
}

} // namespace kv
