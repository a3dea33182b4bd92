#include "station/station_log.h"

#include "platform/durable_append.h"
#include "results/record_csv.h"
#include "results/state_folder.h"

#include <filesystem>

namespace kv {

std::string dailyStationLogPath(const std::string& folder, std::time_t now) {
    return folder + "/station-" + isoTime(now).substr(0, 10) + ".csv";
}

StationLog::StationLog(std::string fixedPath, std::string folder)
    : fixedPath_(std::move(fixedPath)),
      folder_(folder.empty() ? stateFolder() : std::move(folder)) {}

std::string StationLog::pathFor(std::time_t now) const {
    return fixedPath_.empty() ? dailyStationLogPath(folder_, now) : fixedPath_;
}

bool StationLog::check(std::time_t now) {
    return write(pathFor(now), {});
}

bool StationLog::append(const StationRecord& record) {
    const std::string line = recordCsvLine(record);
    return write(pathFor(record.time), line);
}

bool StationLog::write(const std::string& path, std::string_view line) {
    if (fixedPath_.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    const platform::AppendResult result = platform::appendDurably(path, recordCsvHeader(), line);
    if (!result.ok)
        error_ = "cannot write the log " + path + ": " + result.reason;
    return result.ok;
}

} // namespace kv
