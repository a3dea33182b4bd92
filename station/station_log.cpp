#include "station/station_log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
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
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/state";
    else
        base = ".";
    std::tm parts{};
    gmtime_r(&now, &parts);
    char name[40];
    std::strftime(name, sizeof name, "station-%Y-%m-%d.csv", &parts);
    return base + "/kestrovan/" + name;
}

std::string StationLog::pathFor(std::time_t now) const {
    return fixedPath_.empty() ? defaultStationLogPath(now) : fixedPath_;
}

bool StationLog::check(std::time_t now) {
    return write(pathFor(now), nullptr);
}

bool StationLog::append(const StationRecord& record) {
    const std::string line = stationLogLine(record);
    return write(pathFor(record.time), &line);
}

bool StationLog::write(const std::string& path, const std::string* line) {
    if (fixedPath_.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = "cannot write the log " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (ok && info.st_size == 0)
        ok = writeAll(fd, stationLogHeader());
    // One write per record: with O_APPEND it lands whole at the end of the file.
    if (ok && line)
        ok = writeAll(fd, *line);
    ok = ok && fsync(fd) == 0;
    if (!ok) {
        error_ = "cannot write the log " + path + ": " + std::strerror(errno);
        // A disk that filled up mid-line must not leave half a record behind.
        if (ftruncate(fd, info.st_size) == 0)
            fsync(fd);
    }
    return ::close(fd) == 0 && ok;
}

} // namespace kv
