#pragma once
// Records taken in any order and handed on in export order (time, then record id within
// the same second), in bounded memory: records are held up to a run's worth, a full run
// is sorted and put aside in a scratch file as CSV lines, and the runs are merged when
// the records are handed on. Records that fit in one run never leave memory.
#include "platform/scratch_file.h"
#include "results/station_record.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kv {

class SortedRecords {
  public:
    // Some 70 MB of records while they are sorted: years of a busy bench's daily files
    // still export on a small machine, and a usual export never touches the disk.
    static constexpr std::size_t defaultRunSize = 100000;

    explicit SortedRecords(std::size_t runSize = defaultRunSize);

    // False with error() when a full run could not be put aside.
    bool add(StationRecord record);
    // Calls each with every record taken, in order (the earlier taken first among
    // equals); false with error() when a run put aside cannot be read back.
    bool emit(const std::function<void(const StationRecord&)>& each);
    const std::string& error() const { return error_; }

  private:
    bool spill();

    std::size_t runSize_;
    std::vector<StationRecord> held_;
    std::vector<platform::ScratchFile> runs_;
    std::string error_;
};

} // namespace kv
