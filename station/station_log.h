#pragma once
// csv:DIR, the station's default result store: daily CSV files with a header row, one
// line per verdict, appended durably (platform/durable_append.h: one write, flushed to
// the disk, a part written on a failure cut away) before the verdict is shown. Lines
// are never rewritten. The columns and their quoting are those of results/record_csv.h.
#include "results/result_store.h"

#include <string>

namespace kv {

// DIR/station-YYYY-MM-DD.csv, the date in UTC.
std::string dailyStationLogPath(const std::string& folder, std::time_t now);

class StationLog : public ResultStore {
  public:
    // A fixed file (--log), or the file of each day in folder when empty.
    explicit StationLog(std::string fixedPath, std::string folder = {});

    std::string place(std::time_t now) const override { return pathFor(now); }
    // Makes sure the file of now can be appended to (creating folders and the header);
    // false with error() otherwise.
    bool check(std::time_t now) override;
    // Appends one record and flushes it to the disk; false with error() when any part
    // failed.
    bool append(const StationRecord& record) override;
    std::string pathFor(std::time_t now) const;
    const std::string& error() const override { return error_; }

  private:
    bool write(const std::string& path, std::string_view line);

    std::string fixedPath_;
    std::string folder_;
    bool inStateFolder_;
    std::string error_;
};

} // namespace kv
