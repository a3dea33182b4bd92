#include "station/station_log.h"

#include "platform/durable_append.h"
#include "platform/state_home.h"

#include <cstring>
#include <filesystem>

namespace kv {
namespace {

std::string number(const std::optional<int>& value) {
    return value ? std::to_string(*value) : std::string();
}

std::string hexByte(const std::optional<int>& value) {
    if (!value)
        return {};
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", *value & 0xFF);
    return text;
}

std::string isoTime(std::time_t time) {
    const std::tm parts = *std::gmtime(&time);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

} // namespace

std::string csvField(std::string_view text) {
    std::string field = "\"";
    if (!text.empty() && std::strchr("=+-@\t\r", text.front()) != nullptr)
        field += '\'';
    for (const char c : text) {
        if (c == '"')
            field += "\"\"";
        else if (c == '\n' || c == '\r')
            field += ' ';
        else
            field += c;
    }
    field += '"';
    return field;
}

std::string stationLogHeader() {
    return "time,port,usb_serial,usb_location,device,code,bios,board,prep,image_column,image_row,"
           "image_bytes,image_sha256,verdict,success,duration_ms,resends\n";
}

std::string stationLogLine(const StationRecord& record) {
    const std::string fields[] = {isoTime(record.time),
                                  "COM" + std::to_string(record.comNumber),
                                  record.usbSerial,
                                  record.usbLocation,
                                  record.device,
                                  hexByte(record.code),
                                  number(record.bios),
                                  number(record.board),
                                  hexByte(record.prep),
                                  number(record.imageColumn),
                                  number(record.imageRow),
                                  number(record.imageBytes),
                                  record.imageSha256,
                                  record.verdict,
                                  record.success ? "true" : "false",
                                  std::to_string(record.durationMs),
                                  std::to_string(record.resends)};
    std::string line;
    for (const auto& field : fields) {
        if (!line.empty())
            line += ',';
        line += csvField(field);
    }
    return line + "\n";
}

std::string defaultStationLogPath(std::time_t now) {
    const std::tm parts = *std::gmtime(&now);
    char name[40];
    std::strftime(name, sizeof name, "station-%Y-%m-%d.csv", &parts);
    return platform::stateHome() + "/kestrovan/" + name;
}

std::string StationLog::pathFor(std::time_t now) const {
    return fixedPath_.empty() ? defaultStationLogPath(now) : fixedPath_;
}

bool StationLog::check(std::time_t now) {
    return write(pathFor(now), {});
}

bool StationLog::append(const StationRecord& record) {
    const std::string line = stationLogLine(record);
    return write(pathFor(record.time), line);
}

bool StationLog::write(const std::string& path, std::string_view line) {
    if (fixedPath_.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    const platform::AppendResult result = platform::appendDurably(path, stationLogHeader(), line);
    if (!result.ok)
        error_ = "cannot write the log " + path + ": " + result.reason;
    return result.ok;
}

} // namespace kv
