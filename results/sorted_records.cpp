#include "results/sorted_records.h"

#include "results/record_csv.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <tuple>

namespace kv {
namespace {

constexpr std::size_t blockSize = 1 << 16;

bool inExportOrder(const StationRecord& a, const StationRecord& b) {
    return std::tie(a.time, a.recordId) < std::tie(b.time, b.recordId);
}

// One run read back in large blocks. Its lines hold no line break of their own
// (csvField turns them into blanks).
class RunCursor {
  public:
    explicit RunCursor(std::FILE* file) : file_(file) { reader_.readHeader(recordCsvHeader()); }

    // False at the end of the run, and when the rest of it cannot be read.
    bool next(StationRecord& record) {
        std::string_view line;
        if (!nextLine(line))
            return false;
        auto read = reader_.readLine(line);
        if (!read) {
            failed_ = true;
            return false;
        }
        record = std::move(*read);
        return true;
    }
    // The run ended early: the system failed a read, or a line is cut short or damaged.
    bool failed() const { return failed_ || std::ferror(file_); }

  private:
    bool nextLine(std::string_view& line) {
        for (;;) {
            const std::size_t end = buffer_.find('\n', at_);
            if (end != std::string::npos) {
                line = std::string_view(buffer_).substr(at_, end - at_);
                at_ = end + 1;
                return true;
            }
            buffer_.erase(0, at_);
            at_ = 0;
            const std::size_t kept = buffer_.size();
            buffer_.resize(kept + blockSize);
            buffer_.resize(kept + std::fread(buffer_.data() + kept, 1, blockSize, file_));
            if (buffer_.size() == kept) {
                failed_ = kept > 0;
                return false;
            }
        }
    }

    std::FILE* file_;
    RecordCsvReader reader_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// The record a run offers next in the merge.
struct Head {
    StationRecord record;
    std::size_t run = 0;
};

// A heap keeps its greatest on top: here the first in export order, the earlier run
// first among equals, so that the merge orders equals as one sort of everything would.
bool laterInMerge(const Head& a, const Head& b) {
    return std::tie(a.record.time, a.record.recordId, a.run) >
           std::tie(b.record.time, b.record.recordId, b.run);
}

} // namespace

SortedRecords::SortedRecords(std::size_t runSize) : runSize_(runSize) {}

bool SortedRecords::add(StationRecord record) {
    if (held_.size() >= runSize_ && !spill())
        return false;
    held_.push_back(std::move(record));
    return true;
}

bool SortedRecords::spill() {
    std::stable_sort(held_.begin(), held_.end(), inExportOrder);
    platform::ScratchFile run = platform::openScratchFile();
    bool written = run != nullptr;
    std::string line;
    for (auto record = held_.begin(); written && record != held_.end(); ++record) {
        line.clear();
        appendRecordCsvLine(line, *record);
        written = std::fwrite(line.data(), 1, line.size(), run.get()) == line.size();
    }
    if (!written || std::fflush(run.get()) != 0) {
        error_ = "cannot put sorted records aside in the temporary folder";
        return false;
    }
    held_.clear();
    runs_.push_back(std::move(run));
    return true;
}

bool SortedRecords::emit(const std::function<void(const StationRecord&)>& each) {
    if (runs_.empty()) {
        std::stable_sort(held_.begin(), held_.end(), inExportOrder);
        std::for_each(held_.begin(), held_.end(), each);
        return true;
    }
    if (!held_.empty() && !spill())
        return false;
    std::vector<RunCursor> cursors;
    std::vector<Head> heads;
    for (std::size_t run = 0; run < runs_.size(); ++run) {
        std::rewind(runs_[run].get());
        cursors.emplace_back(runs_[run].get());
        Head head{{}, run};
        if (cursors.back().next(head.record))
            heads.push_back(std::move(head));
    }
    std::make_heap(heads.begin(), heads.end(), laterInMerge);
    while (!heads.empty()) {
        std::pop_heap(heads.begin(), heads.end(), laterInMerge);
        Head& head = heads.back();
        each(head.record);
        if (cursors[head.run].next(head.record))
            std::push_heap(heads.begin(), heads.end(), laterInMerge);
        else
            heads.pop_back();
    }
    if (std::any_of(cursors.begin(), cursors.end(), [](const auto& c) { return c.failed(); })) {
        error_ = "sorted records put aside cannot be read back from the temporary folder";
        return false;
    }
    return true;
}

} // namespace kv
