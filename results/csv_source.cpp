#include "results/csv_source.h"

#include "platform/file_path.h"
#include "results/record_csv.h"
#include "results/report_tally.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kv {

CsvSource::CsvSource(std::size_t runSize) : runSize_(runSize) {}

bool CsvSource::open(const std::string& place) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = platform::filePath(place);
    if (fs::is_directory(folder, error)) {
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = platform::utf8Text(entry.path().filename());
            if (name.starts_with("station-") && name.ends_with(".csv"))
                files_.push_back(platform::utf8Text(entry.path()));
        }
        std::sort(files_.begin(), files_.end());
    } else if (fs::is_regular_file(folder, error)) {
        files_.push_back(place);
    }
    if (error || files_.empty()) {
        error_ = place + ": no station CSV file there" +
                 (error ? " (" + error.message() + ")" : std::string());
        return false;
    }
    return true;
}

bool CsvSource::read(const ResultQuery& query,
                     const std::function<void(const StationRecord&)>& each) {
    SortedRecords sorted(runSize_);
    const auto take = [&](StationRecord&& record) {
        if (sorted.add(std::move(record)))
            return true;
        error_ = sorted.error();
        return false;
    };
    if (!readFiles(query, take))
        return false;
    if (!sorted.emit(each)) {
        error_ = sorted.error();
        return false;
    }
    return true;
}

bool CsvSource::gatherReport(const ResultQuery& query, ReportFigures& figures) {
    ReportTally tally(plantDaysOf(query.timeZone));
    const auto take = [&](StationRecord&& record) {
        tally.add(record);
        return true;
    };
    if (!readFiles(query, take))
        return false;
    figures = tally.figures();
    return true;
}

namespace {

// Whether a daily file ("station-2026-12-16.csv") can hold records of the query's span.
// A day's margin on each side: a file's day is the station's, whose clock and zone may
// differ from the span's. A file without a day in its name is always read.
bool fileMayHold(const std::string& path, const ResultQuery& query) {
    const std::string name = std::filesystem::path(path).filename().string();
    constexpr std::string_view prefix = "station-";
    const auto day =
        name.starts_with(prefix) ? parseIsoTime(name.substr(prefix.size(), 10)) : std::nullopt;
    if (!day || name.size() != prefix.size() + 10 + 4)
        return true;
    constexpr std::time_t oneDay = 24 * 60 * 60;
    return (!query.since || *day + 2 * oneDay > *query.since) &&
           (!query.until || *day - oneDay < *query.until);
}

} // namespace

bool CsvSource::readFiles(const ResultQuery& query,
                          const std::function<bool(StationRecord&&)>& take) {
    for (const auto& path : files_) {
        if (fileMayHold(path, query) && !readFile(path, query, take))
            return false;
    }
    return true;
}

bool CsvSource::readFile(const std::string& path, const ResultQuery& query,
                         const std::function<bool(StationRecord&&)>& take) {
    // A first write that failed is cut back to nothing: such a file holds no record yet.
    std::error_code error;
    if (std::filesystem::file_size(platform::filePath(path), error) == 0 && !error)
        return true;
    std::ifstream in(platform::filePath(path), std::ios::binary);
    std::string line;
    RecordCsvReader reader;
    if (!in || !std::getline(in, line) || !reader.readHeader(line)) {
        error_ = path + (in ? ", line 1: not a station CSV file (no header row of ours)"
                            : ": cannot be read");
        return false;
    }
    for (std::size_t number = 2; std::getline(in, line); ++number) {
        if (line.empty() || line == "\r")
            continue;
        auto record = reader.readLine(line);
        if (!record) {
            error_ = path + ", line " + std::to_string(number) +
                     ": no record (cut short, or a field that cannot be its column's)";
            return false;
        }
        if (query.matches(*record) && !take(std::move(*record)))
            return false;
    }
    if (in.bad()) {
        error_ = path + ": cannot be read";
        return false;
    }
    return true;
}

} // namespace kv
