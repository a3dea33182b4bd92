#include "station/station_log.h"

#include "results/record_csv.h"
#include "results/state_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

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
    return write(pathFor(now), nullptr);
}

bool StationLog::append(const StationRecord& record) {
    const std::string line = recordCsvLine(record);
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
        ok = writeAll(fd, recordCsvHeader());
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
