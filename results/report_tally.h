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
    explicit ReportTally(PlantDays days) : plantDays_(std::move(days)) {}
    void add(const StationRecord& record);
    ReportFigures figures() const;

  private:
    struct Day {
        DayCount count;
        UpdateSpans updates;
    };

    PlantDays plantDays_;
    // The first and last verdict so far.
    std::optional<std::time_t> first_;
    std::optional<std::time_t> last_;
    std::map<std::pair<std::string, std::string>, Day> days_;
    std::map<std::string, long long> verdicts_;
    std::map<std::string, long long> noDeviceCauses_;
    std::map<std::pair<std::string, std::string>, DurationCounts> durations_;
    std::map<std::string, ResendCount> resendsPerDay_;
    std::map<std::string, ResendCount> resendsPerAdapter_;
    // The newest failures with their record ids, newest first.
    std::vector<std::pair<FailureLine, std::string>> lastFailures_;
};

} // namespace kv
