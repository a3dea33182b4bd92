#pragma once
// Reads the station's CSV records back: csv:DIR reads every daily file (station-*.csv)
// in the folder, csv:FILE one file (a --log file). An empty file holds no record yet (a
// first write that failed is cut back to nothing); a line that is no record (one a
// crash cut short) fails the read, naming its file and line: an export never leaves out
// a record in silence.
#include "results/result_store.h"
#include "results/sorted_records.h"

namespace kv {

class CsvSource : public ResultSource {
  public:
    // runSize: the records sorted in memory at once (SortedRecords).
    explicit CsvSource(std::size_t runSize = SortedRecords::defaultRunSize);
    // False with error() when the place is missing or holds no CSV records of ours.
    bool open(const std::string& place);
    bool read(const ResultQuery& query,
              const std::function<void(const StationRecord&)>& each) override;
    bool gatherReport(const ResultQuery& query, ReportFigures& figures) override;
    const std::string& error() const override { return error_; }

  private:
    // Hands each record of the files (of one file) that the query wants to take, in
    // the files' order; false with error() when a line is no record or take failed.
    bool readFiles(const ResultQuery& query, const std::function<bool(StationRecord&&)>& take);
    bool readFile(const std::string& path, const ResultQuery& query,
                  const std::function<bool(StationRecord&&)>& take);

    std::size_t runSize_;
    std::vector<std::string> files_;
    std::string error_;
};

} // namespace kv
