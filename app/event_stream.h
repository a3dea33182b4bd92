#pragma once
// kestrovan --headless --events: a run as JSON Lines on standard output, one object per
// event, each line flushed as it is written so a supervisor reading a pipe sees it at
// once. Every object carries "v" (schema version), "t" (milliseconds on a monotonic
// clock since the process started) and "event". Text from the device may hold any
// byte: the library escapes it, and bytes that are no UTF-8 become U+FFFD.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace kv {

inline constexpr int eventSchemaVersion = 1;

// Milliseconds since this process started, on the monotonic clock.
std::int64_t processMilliseconds();

// One event object as a single line, without the newline.
std::string eventLine(std::string_view event, const nlohmann::ordered_json& fields, std::int64_t t);

class EventStream {
  public:
    explicit EventStream(std::FILE* out) : out_(out) {}
    void write(std::string_view event,
               const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

  private:
    std::FILE* out_;
};

} // namespace kv
