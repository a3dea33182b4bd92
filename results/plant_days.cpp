/*
 * Turns times into the plant's calendar day and into SQL that adds the plant's UTC offset. Both
 * dayOf and offsetSql go through offsetAt, which caches one offset per quarter hour, so the zone
 * is asked once for each quarter hour.
 */
#include "results/plant_days.h"

#include "results/record_csv.h"

namespace kv {

long PlantDays::offsetAt(std::time_t time) {
    constexpr std::time_t quarter = 15 * 60;
    // Rounds down even before 1970: for time -1, (-1 % 900 + 900) % 900 is 899, so the key is
    // -900, not 0.
    const std::time_t key = time - ((time % quarter) + quarter) % quarter;
    const auto found = offsets_.find(key);
    if (found != offsets_.end())
        return found->second;
    return offsets_[key] = zone_.offsetAt(key);
}

std::string PlantDays::dayOf(std::time_t time) {
    return isoTime(time + offsetAt(time)).substr(0, 10);
}

std::string PlantDays::offsetSql(const std::string& epochSql, std::time_t first, std::time_t last) {
    // Steps of a day find each change; halving the day finds its quarter hour.
    constexpr std::time_t quarter = 15 * 60;
    constexpr std::time_t day = 24 * 60 * 60;
    const auto quarterOf = [](std::time_t time) {
        return (time - ((time % quarter) + quarter) % quarter) / quarter;
    };
    std::string cases;
    long offset = offsetAt(first);
    // Each day's step compares its offset with the next day's. The loop runs one day past last, so
    // a change just after last is still found.
    for (std::time_t at = first; at < last + day; at += day) {
        const long next = offsetAt(at + day);
        if (next == offset)
            continue;
        std::time_t low = quarterOf(at);
        std::time_t high = quarterOf(at + day);
        // Halves the quarters between the two sides until they are adjacent; high is then the
        // first quarter with the new offset.
        while (high - low > 1) {
            const std::time_t middle = low + (high - low) / 2;
            (offsetAt(middle * quarter) == offset ? low : high) = middle;
        }
        // Times before the change keep the old offset, for example " WHEN t < 1711846800 THEN
        // 3600".
        cases += " WHEN " + epochSql + " < " + std::to_string(high * quarter) + " THEN " +
                 std::to_string(offset);
        offset = next;
    }
    // With no change in the range, the expression is just the number.
    if (cases.empty())
        return std::to_string(offset);
    return "(CASE" + cases + " ELSE " + std::to_string(offset) + " END)";
}

PlantDays plantDaysOf(const std::string& timeZone) {
    return PlantDays(
        platform::TimeZone::named(timeZone).value_or(*platform::TimeZone::named("UTC")));
}

} // namespace kv
