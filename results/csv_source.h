#pragma once
// Reads the station's CSV records back: csv:DIR reads every daily file (station-*.csv)
// in the folder, csv:FILE one file (a --log file). Lines that are no record (a partial
// line a crash left) are skipped.
#include "results/result_store.h"

namespace kv {

class CsvSource : public ResultSource {
  public:
    // False with error() when the place is missing or holds no CSV records of ours.
    bool open(const std::string& place);
    bool read(const ResultQuery& query,
              const std::function<void(const StationRecord&)>& each) override;
    const std::string& error() const override { return error_; }

  private:
    std::vector<std::string> files_;
    std::string error_;
};

} // namespace kv
