#pragma once
// Records for the result-store tests, and what the tests read back.
#include "results/result_store.h"

#include <string>
#include <vector>

namespace kv::test {

// Record number n: times a minute apart from a fixed day, every third one failed,
// stations "bench-a" and "bench-b" in turn, fields that a spreadsheet would run as a
// formula among them.
StationRecord sampleRecord(int n);

// kestrovan --results-export of address in-process: exit status and standard output.
struct Exported {
    int status = -1;
    std::string text;
    std::string error;
};
Exported exportOf(const std::string& address, const ResultQuery& query = {});

// The lines of text, header included.
std::vector<std::string> linesOf(const std::string& text);

} // namespace kv::test
