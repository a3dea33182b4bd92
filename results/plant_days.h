#pragma once
// The days of a report in the plant's zone: a record's day is the date of its time on
// the plant's wall clock, so a night shift is not split at UTC midnight and a day that
// changes to or from summer time is still one day.
#include "platform/time_zone.h"

#include <ctime>
#include <map>
#include <string>

namespace kv {

class PlantDays {
  public:
    explicit PlantDays(platform::TimeZone zone) : zone_(std::move(zone)) {}

    // "2026-12-16": the plant's date at time.
    std::string dayOf(std::time_t time);
    // The plant's offset from UTC at time, in seconds.
    long offsetAt(std::time_t time);
    // An SQL expression of the offset at the epoch seconds epochSql, for times from first
    // to last: the zone's offset there, changing where the zone changes it.
    std::string offsetSql(const std::string& epochSql, std::time_t first, std::time_t last);

  private:
    platform::TimeZone zone_;
    // Offsets by quarter hour: every zone changes its offset on a quarter hour.
    std::map<std::time_t, long> offsets_;
};

// The zone a report's query names ("UTC" unless it says otherwise).
PlantDays plantDaysOf(const std::string& timeZone);

} // namespace kv
