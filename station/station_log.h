#pragma once
// The station's record of every verdict: a CSV file with a header row, one line per
// verdict, appended with a single write and flushed to the disk (fsync) before the
// verdict is shown. Lines are never rewritten. Every field is quoted, and a field that
// a spreadsheet would run as a formula (starting with =, +, -, @, tab or carriage
// return) gets a leading apostrophe.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace kv {

struct StationRecord {
    std::time_t time = 0;
    int comNumber = 0;
    std::string usbSerial;
    std::string usbLocation;
    std::string device;
    std::optional<int> code, bios, board, prep;
    std::optional<int> imageColumn, imageRow, imageBytes;
    std::string imageSha256;
    std::string verdict;
    bool success = false;
    std::int64_t durationMs = 0;
    int resends = 0;
};

// The header row and one record as CSV lines, each with its line end.
std::string stationLogHeader();
std::string stationLogLine(const StationRecord& record);
// One CSV field, quoted and made safe for a spreadsheet.
std::string csvField(std::string_view text);

// $XDG_STATE_HOME/kestrovan/station-YYYY-MM-DD.csv (else ~/.local/state/...), the
// date in UTC.
std::string defaultStationLogPath(std::time_t now);

class StationLog {
  public:
    // A fixed file (--log), or the default file of each day when empty.
    explicit StationLog(std::string fixedPath) : fixedPath_(std::move(fixedPath)) {}

    // Makes sure the file of now can be appended to (creating folders and the header);
    // false with error() otherwise.
    bool check(std::time_t now);
    // Appends one record and flushes it to the disk; false with error() when any part
    // failed.
    bool append(const StationRecord& record);
    std::string pathFor(std::time_t now) const;
    const std::string& error() const { return error_; }

  private:
    bool write(const std::string& path, const std::string* line);

    std::string fixedPath_;
    std::string error_;
};

} // namespace kv
