#pragma once
// Records as CSV lines, the same columns in the daily files and in an export. Every
// field is quoted; a field that a spreadsheet would run as a formula (starting with =,
// +, -, @, tab or carriage return) gets a leading apostrophe, and line breaks inside a
// field become blanks.
#include "results/station_record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

std::string csvField(std::string_view text);
std::string recordCsvHeader();
std::string recordCsvLine(const StationRecord& record);
// The same, appended to out (an export of many records builds one text).
void appendCsvField(std::string& out, std::string_view text);
void appendRecordCsvLine(std::string& out, const StationRecord& record);

// "2026-12-16T07:01:03Z".
std::string isoTime(std::time_t time);
// "2026-12-16T07:01:03Z", "2026-12-16T07:01:03", "2026-12-16 07:01:03" or "2026-12-16"
// (midnight), all UTC; nothing for anything else.
std::optional<std::time_t> parseIsoTime(std::string_view text);

// Reads the files recordCsvLine writes, older files without the last columns included
// (the station and record_id columns, the firmware columns): the header row names the
// columns, fields are matched to them by name. Under an older header (the first of the
// current columns), a line as wide as a later Kestrovan writes (19 or 22 fields) is read
// by the first columns of its width.
class RecordCsvReader {
  public:
    // Takes the header row; false when it is none of ours.
    bool readHeader(std::string_view line);
    // One line as a record; nothing when it fits neither the header nor, under a header
    // of the columns in their order, a width some Kestrovan writes.
    std::optional<StationRecord> readLine(std::string_view line) const;

  private:
    std::vector<int> columnOfField_;
    bool positionalHeader_ = false;
};

} // namespace kv
