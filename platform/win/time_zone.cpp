#include "platform/time_zone.h"

#include <time.h>

namespace kv::platform {

// Windows names its zones otherwise and ships no zone data of these names: the local
// time and UTC only.
std::optional<TimeZone> TimeZone::named(const std::string& name) {
    if (name.empty() || name == "UTC")
        return TimeZone(name);
    return std::nullopt;
}

long TimeZone::offsetAt(std::time_t time) const {
    if (name_ == "UTC")
        return 0;
    struct tm wall {};
    if (localtime_s(&wall, &time) != 0)
        return 0;
    return static_cast<long>(_mkgmtime(&wall) - time);
}

std::string TimeZone::label() const {
    return name_.empty() ? "local time" : name_;
}

} // namespace kv::platform
