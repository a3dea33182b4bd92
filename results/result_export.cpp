#include "results/result_export.h"

#include "platform/scratch_file.h"
#include "results/record_csv.h"
#include "results/result_source.h"

#include <vector>

namespace kv {
namespace {

// Copies the whole of from to out; false when a read or a write failed.
bool copyAll(std::FILE* from, std::FILE* out) {
    std::rewind(from);
    std::vector<char> block(std::size_t(1) << 16);
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), from);
        if (std::fwrite(block.data(), 1, got, out) != got)
            return false;
        if (got < block.size())
            return !std::ferror(from);
    }
}

} // namespace

bool ResultQuery::matches(const StationRecord& record) const {
    return (!since || record.time >= *since) && (!until || record.time < *until) &&
           (!failedOnly || !record.success) && (!stationName || record.stationName == *stationName);
}

int exportResults(const std::string& address, const ResultQuery& query, std::FILE* out,
                  std::FILE* err) {
    int status = 0;
    const auto source = openResultSource(address, err, status);
    if (!source)
        return status;
    // The export goes into a scratch file first: a store that fails halfway leaves no
    // partial file behind a redirection that looks complete, and a large one is never
    // held in memory whole.
    const platform::ScratchFile scratch = platform::openScratchFile();
    std::string line = recordCsvHeader();
    bool written =
        scratch && std::fwrite(line.data(), 1, line.size(), scratch.get()) == line.size();
    if (!written) {
        std::fprintf(err, "kestrovan: cannot export: no scratch file in the temporary folder\n");
        return 1;
    }
    if (!source->read(query, [&](const StationRecord& record) {
            line.clear();
            appendRecordCsvLine(line, record);
            written =
                written && std::fwrite(line.data(), 1, line.size(), scratch.get()) == line.size();
        })) {
        std::fprintf(err, "kestrovan: cannot read the results: %s\n", source->error().c_str());
        return 1;
    }
    if (!written || std::fflush(scratch.get()) != 0) {
        std::fprintf(err, "kestrovan: cannot export: the scratch file cannot be written\n");
        return 1;
    }
    if (!copyAll(scratch.get(), out) || std::fflush(out) != 0) {
        std::fprintf(err, "kestrovan: cannot write the export\n");
        return 1;
    }
    noteUnsentRecords(address, err);
    return 0;
}

} // namespace kv
