/*
 * Turns a package's signed count of seconds since 1970 into UTC text through the chrono calendar
 * types. A count outside years 1 to 9999 is shown as its plain number of seconds instead.
 */
#include "firmware_package/made_at.h"

#include <chrono>
#include <cstdio>

namespace kv::package {
namespace {

// Years 1 to 9999: what the calendar types and the texts hold; a package claiming a
// time outside them is shown by its number of seconds.
constexpr std::int64_t earliest = -62135596800;
constexpr std::int64_t latest = 253402300799;

std::string formatted(std::int64_t seconds, const char* format) {
    if (seconds < earliest || seconds > latest)
        return std::to_string(seconds) + " s";
    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds(seconds)};
    // floor, not truncation, so a time before 1970 falls on the day it lies in and the clock part
    // stays between 0 and 86399 seconds. For example, -1 gives the previous day at 23:59:59.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    // The longer of the two formats, the UTC one, needs 23 characters plus the terminator for
    // four-digit years, so 40 leaves room.
    char text[40] = {};
    std::snprintf(text, sizeof text, format, static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

} // namespace

std::string madeAtIso(std::int64_t seconds) {
    return formatted(seconds, "%04d-%02u-%02uT%02d:%02d:%02dZ");
}

std::string madeAtText(std::int64_t seconds) {
    return formatted(seconds, "%04d-%02u-%02u %02d:%02d:%02d UTC");
}

std::string madeOnText(std::int64_t seconds) {
    const std::string text = madeAtText(seconds);
    // Keeps the ten-character date of a formatted time. A plain count of seconds lacks the " UTC"
    // ending and is returned whole.
    return text.ends_with(" UTC") ? text.substr(0, 10) : text;
}

} // namespace kv::package
