#include "results/csv_source.h"

#include "results/record_csv.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kv {

bool CsvSource::open(const std::string& place) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(place, error)) {
        for (const auto& entry : fs::directory_iterator(place, error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("station-") && name.ends_with(".csv"))
                files_.push_back(entry.path().string());
        }
        std::sort(files_.begin(), files_.end());
    } else if (fs::is_regular_file(place, error)) {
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
    std::vector<StationRecord> records;
    for (const auto& path : files_) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        RecordCsvReader reader;
        if (!in || !std::getline(in, line) || !reader.readHeader(line)) {
            error_ = path + ": not a station CSV file (no header row of ours)";
            return false;
        }
        while (std::getline(in, line)) {
            if (auto record = reader.readLine(line); record && query.matches(*record))
                records.push_back(std::move(*record));
        }
        if (in.bad()) {
            error_ = path + ": cannot be read";
            return false;
        }
    }
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return a.time != b.time ? a.time < b.time : a.recordId < b.recordId;
    });
    std::for_each(records.begin(), records.end(), each);
    return true;
}

} // namespace kv
