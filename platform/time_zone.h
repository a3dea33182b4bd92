#pragma once
// The plant's days: a zone's offset from UTC at a moment, from the system's zone data,
// so that a day of a report is the plant's day and a summer-time change keeps it one.
#include <ctime>
#include <optional>
#include <string>

namespace kv::platform {

class TimeZone {
  public:
    // "UTC"; "" for the machine's local time; else a zone name of the system's zone data
    // ("Europe/Rome"). Nothing for a name the system does not know.
    static std::optional<TimeZone> named(const std::string& name);

    // Seconds to add to a UTC time for the zone's wall clock at that moment.
    long offsetAt(std::time_t time) const;
    // How the page names the zone: "UTC", "Europe/Rome", or the local zone's abbreviation
    // and offset ("local time, CET").
    std::string label() const;

  private:
    explicit TimeZone(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

} // namespace kv::platform
