/*
 * Builds the yield report for a store address and writes it either to standard output or to a
 * named file. reportResults opens the source, asks it to gather figures, and adds a heading with
 * the masked address and the query's bounds. It then renders the page and writes it. writeFile
 * goes through a sibling .part file and a rename.
 */
#include "results/result_report.h"

#include "platform/file_path.h"
#include "results/address_secrets.h"
#include "results/report_page.h"
#include "results/result_source.h"

#include <ctime>
#include <filesystem>

namespace kv {
namespace {

bool writeWhole(std::FILE* file, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

// The page goes to a file beside the target first: an older report there stays whole
// until the new one is complete.
bool writeFile(const std::string& path, const std::string& text, std::string& why) {
    const std::string part = path + ".part";
    std::FILE* file = platform::openFile(part, "wb");
    bool written = file && writeWhole(file, text);
    // A failed close also fails the write, since fclose flushes what is still buffered.
    if (file && std::fclose(file) != 0)
        written = false;
    std::error_code error;
    if (written)
        std::filesystem::rename(platform::filePath(part), platform::filePath(path), error);
    if (written && !error)
        return true;
    // The .part file is removed on every failure path; any error from the removal lands in error
    // and is ignored.
    std::filesystem::remove(platform::filePath(part), error);
    why = "cannot write " + path;
    return false;
}

} // namespace

int reportResults(const std::string& address, const ResultQuery& query,
                  const std::optional<std::string>& outputPath, std::FILE* out, std::FILE* err) {
    int status = 0;
    const auto source = openResultSource(address, err, status);
    if (!source)
        return status;
    ReportFigures figures;
    if (!source->gatherReport(query, figures)) {
        std::fprintf(err, "kestrovan: cannot read the results: %s\n", source->error().c_str());
        return 1;
    }
    ReportHeading heading;
    heading.store = maskedAddress(address);
    heading.since = query.since;
    heading.until = query.until;
    heading.stationName = query.stationName;
    heading.madeAt = std::time(nullptr);
    const std::string page = reportPage(figures, heading);
    std::string why;
    if (outputPath ? !writeFile(*outputPath, page, why) : !writeWhole(out, page)) {
        std::fprintf(err, "kestrovan: %s\n", outputPath ? why.c_str() : "cannot write the report");
        return 1;
    }
    // The outbox note is printed only after the page was written.
    noteUnsentRecords(address, err);
    return 0;
}

} // namespace kv
