/*
 * Runs the report for one store. It opens the result source, gathers the figures for the query,
 * fills the heading from the query and the clock, renders the page, and writes it either in place
 * of the file at outputPath or to out. Any failure is reported on err and returns a non-zero
 * status.
 */
#include "report/result_report.h"

#include "platform/replaced_file.h"
#include "platform/time_zone.h"
#include "report/report_page.h"
#include "results/address_secrets.h"
#include "results/result_source.h"

#include <ctime>

namespace kv {
namespace {

// Succeeds only when every byte is written and the flush succeeds.
bool writeWhole(std::FILE* file, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

} // namespace

int reportResults(const std::string& address, const ResultQuery& query,
                  const std::optional<std::string>& outputPath, std::FILE* out, std::FILE* err) {
    int status = 0;
    const auto source = openResultSource(address, err, status);
    // openResultSource has set status and reported the cause.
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
    // A zone name that TimeZone::named does not know leaves the heading's default, "UTC".
    if (const auto zone = platform::TimeZone::named(query.timeZone))
        heading.zone = zone->label();
    const std::string page = reportPage(figures, heading);
    std::string why;
    // why is filled by replaceFile, so it is printed only for that path.
    if (outputPath ? !platform::replaceFile(*outputPath, page, why) : !writeWhole(out, page)) {
        std::fprintf(err, "kestrovan: %s\n", outputPath ? why.c_str() : "cannot write the report");
        return 1;
    }
    // Reached only after the page is written.
    noteUnsentRecords(address, err);
    return 0;
}

} // namespace kv
