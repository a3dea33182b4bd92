#pragma once
// Report figures gathered in one pass over records in any order (the CSV files): a count
// per group (per duration, for a group's spread), and the newest failures, never the
// records themselves.
#include "results/plant_days.h"
#include "results/report_figures.h"
#include "results/station_record.h"

#include <map>
#include <tuple>

namespace kv {

class ReportTally {
  public:
    // Records in order of their time let the tally close a station's day once a record of
    // a later day of that station came: its updates are then summed and let go, so the
    // tally holds the updates of one day per station. Records in any order are all held.
    enum class Order { any, byTime };

    explicit ReportTally(PlantDays days, Order order = Order::any)
        : plantDays_(std::move(days)), order_(order) {}
    void add(const StationRecord& record);
    ReportFigures figures() const;

  private:
    struct Day {
        DayCount count;
        UpdateSpans updates;
        // The time the updates of a closed day covered.
        long long coveredMs = 0;
    };

    void closeEarlierDay(const std::string& station, const std::string& day);

    PlantDays plantDays_;
    Order order_;
    // The day of each station's last record, while in time order.
    std::map<std::string, std::string> openDays_;
    // The first and last verdict so far.
    std::optional<std::time_t> first_;
    std::optional<std::time_t> last_;
    std::map<std::pair<std::string, std::string>, Day> days_;
    std::map<std::string, long long> verdicts_;
    std::map<std::string, long long> noDeviceCauses_;
    // By device, then image; found without a copy of either name.
    using ImageDurations = std::map<std::string, DurationCounts, std::less<>>;
    std::map<std::string, ImageDurations, std::less<>> durations_;
    // Their keys are set when the figures are made.
    std::map<std::string, ResendCount, std::less<>> resendsPerDay_;
    std::map<std::string, ResendCount, std::less<>> resendsPerAdapter_;
    // The newest failures with their record ids, newest first.
    std::vector<std::pair<FailureLine, std::string>> lastFailures_;
};

} // namespace kv
