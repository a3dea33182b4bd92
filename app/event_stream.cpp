#include "app/event_stream.h"

#include <chrono>

namespace kv {
namespace {

// Set while static objects are made, before main: as close to the start as C++ reaches.
const auto processStart = std::chrono::steady_clock::now();

} // namespace

std::int64_t processMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 processStart)
        .count();
}

std::string eventLine(std::string_view event, const nlohmann::ordered_json& fields,
                      std::int64_t t) {
    // The three common members first, so a line reads well to people too.
    nlohmann::ordered_json object = {{"v", eventSchemaVersion}, {"t", t}, {"event", event}};
    for (const auto& member : fields.items())
        object[member.key()] = member.value();
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void EventStream::write(std::string_view event, const nlohmann::ordered_json& fields) {
    const std::string line = eventLine(event, fields, processMilliseconds()) + "\n";
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

} // namespace kv
