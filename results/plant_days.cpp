#include "results/plant_days.h"

#include "results/record_csv.h"

namespace kv {

long PlantDays::offsetAt(std::time_t time) {
    constexpr std::time_t quarter = 15 * 60;
    const std::time_t key = time - ((time % quarter) + quarter) % quarter;
    const auto found = offsets_.find(key);
    if (found != offsets_.end())
        return found->second;
    return offsets_[key] = zone_.offsetAt(key);
}

std::string PlantDays::dayOf(std::time_t time) {
    // Records come seconds apart, and a quarter hour of UTC lies within one plant's day:
    // most records share the last one's day.
    constexpr std::time_t quarter = 15 * 60;
    const std::time_t key = time - ((time % quarter) + quarter) % quarter;
    if (lastDay_ && lastDay_->first == key)
        return lastDay_->second;
    lastDay_ = {key, isoTime(time + offsetAt(time)).substr(0, 10)};
    return lastDay_->second;
}

PlantDays plantDaysOf(const std::string& timeZone) {
    return PlantDays(
        platform::TimeZone::named(timeZone).value_or(*platform::TimeZone::named("UTC")));
}

} // namespace kv
