/*
 * Implements StationLog, the CSV ResultStore: each check or append picks a path (the fixed --log
 * file, or the daily file of the given time in the folder), prepares its folder, then appends
 * durably with the CSV header through platform::appendDurably. check runs the same write with an
 * empty line, so a broken log is found before any device is touched. The state folder is made
 * private and its files owner-only; any other folder is created as needed and its files stay
 * readable to everyone. A failure leaves its text in error_ and returns false.
 */
#include "station/station_log.h"

#include "platform/durable_append.h"
#include "platform/file_path.h"
#include "platform/private_files.h"
#include "results/record_csv.h"
#include "results/state_folder.h"

#include <filesystem>

namespace kv {

std::string dailyStationLogPath(const std::string& folder, std::time_t now) {
    // The first ten characters of the ISO time are its date, so a day's records share one file.
    return folder + "/station-" + isoTime(now).substr(0, 10) + ".csv";
}

// inStateFolder_ holds only with no fixed path and the state folder: StationLog("") gives true,
// StationLog("out.csv") false.
StationLog::StationLog(std::string fixedPath, std::string folder)
    : fixedPath_(std::move(fixedPath)), folder_(folder.empty() ? stateFolder() : std::move(folder)),
      inStateFolder_(fixedPath_.empty() && folder_ == stateFolder()) {}

std::string StationLog::pathFor(std::time_t now) const {
    return fixedPath_.empty() ? dailyStationLogPath(folder_, now) : fixedPath_;
}

bool StationLog::check(std::time_t now) {
    return write(pathFor(now), {});
}

bool StationLog::append(const StationRecord& record) {
    const std::string line = recordCsvLine(record);
    // The record's own time picks the file, not the time of writing.
    return write(pathFor(record.time), line);
}

bool StationLog::write(const std::string& path, std::string_view line) {
    std::string why;
    if (inStateFolder_ && !platform::makePrivateFolder(folder_, why)) {
        error_ = "cannot write the log " + path + ": " + why;
        return false;
    }
    if (fixedPath_.empty() && !inStateFolder_) {
        std::error_code ignored;
        // Errors are ignored here because the append that follows fails and reports them.
        std::filesystem::create_directories(platform::filePath(path).parent_path(), ignored);
    }
    // The default folder is Kestrovan's own; a folder or file the user names keeps the
    // access it always had.
    const auto access =
        inStateFolder_ ? platform::FileAccess::ownerOnly : platform::FileAccess::everyoneReads;
    const platform::AppendResult result =
        platform::appendDurably(path, recordCsvHeader(), line, access);
    if (!result.ok)
        error_ = "cannot write the log " + path + ": " + result.reason;
    return result.ok;
}

} // namespace kv
