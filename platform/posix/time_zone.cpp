#include "platform/time_zone.h"

#include <cstdlib>
#include <filesystem>
#include <time.h>

namespace kv::platform {
namespace {

// The C library knows one zone at a time, the one TZ names: the zone asked for is set
// for the call and the process's own put back.
class ZoneSet {
  public:
    explicit ZoneSet(const std::string& name) {
        if (const char* own = std::getenv("TZ"))
            own_ = own;
        if (name.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", (":" + name).c_str(), 1);
        ::tzset();
    }
    ~ZoneSet() {
        if (own_)
            ::setenv("TZ", own_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ZoneSet(const ZoneSet&) = delete;
    ZoneSet& operator=(const ZoneSet&) = delete;

  private:
    std::optional<std::string> own_;
};

std::filesystem::path zoneFolder() {
    const char* folder = std::getenv("TZDIR");
    return folder && *folder ? folder : "/usr/share/zoneinfo";
}

// A name of the zone data: letters, digits and "_+-" in parts between slashes, never a
// path that leaves the folder.
bool zoneNameLooksRight(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        return false;
    for (const char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '+' && c != '-' && c != '/')
            return false;
    }
    return true;
}

} // namespace

std::optional<TimeZone> TimeZone::named(const std::string& name) {
    if (name.empty() || name == "UTC")
        return TimeZone(name);
    std::error_code error;
    if (!zoneNameLooksRight(name) || !std::filesystem::is_regular_file(zoneFolder() / name, error))
        return std::nullopt;
    return TimeZone(name);
}

long TimeZone::offsetAt(std::time_t time) const {
    if (name_ == "UTC")
        return 0;
    ZoneSet zone(name_);
    struct tm wall {};
    ::localtime_r(&time, &wall);
    return wall.tm_gmtoff;
}

std::string TimeZone::label() const {
    if (!name_.empty())
        return name_;
    ZoneSet zone(name_);
    const std::time_t now = std::time(nullptr);
    struct tm wall {};
    ::localtime_r(&now, &wall);
    return std::string("local time, ") + (wall.tm_zone ? wall.tm_zone : "");
}

} // namespace kv::platform
