#pragma once
// Records for the result-store tests, and what the tests read back.
#include "results/result_store.h"
#include "results/sql_session.h"

#include <string>
#include <vector>

namespace kv::test {

// Record number n: times a minute apart from a fixed day, every third one failed,
// stations "bench-a" and "bench-b" in turn, fields that a spreadsheet would run as a
// formula among them, a firmware package on all but every fourth.
StationRecord sampleRecord(int n);

// Inserts record into a store of schema version 1 or 2, as the Kestrovan of those
// versions did: without the firmware columns. False with session.error().
bool insertOlderRecord(SqlSession& session, const StationRecord& record);
// Makes an SQLite store at path of schema version 1 or 2 that holds record in its
// outbox queue, as such an outbox was left; false with why.
bool makeOlderOutbox(const std::string& path, int version, const StationRecord& record,
                     std::string& why);
// The record as such a store keeps it, and as CSV lines written before the firmware
// columns keep it.
StationRecord withoutFirmware(StationRecord record);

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
