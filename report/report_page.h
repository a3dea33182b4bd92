#pragma once
// kestrovan --results-report: the yield report of a store as one HTML page that stands
// alone (charts as inline SVG, its style inline, nothing fetched), prints on A4 and reads
// aloud: each chart has a title, a description and the table of its figures.
#include "results/report_figures.h"

#include <ctime>
#include <optional>
#include <string>

namespace kv {

struct ReportHeading {
    // The store's address, its secrets already masked.
    std::string store;
    // The span asked for, if any: from since on, before until.
    std::optional<std::time_t> since;
    std::optional<std::time_t> until;
    // --station-name, if given.
    std::optional<std::string> stationName;
    // When the page was made.
    std::time_t madeAt = 0;
    // The zone of the page's days ("UTC", "Europe/Rome", "local time, CET").
    std::string zone = "UTC";
};

// The page. It is drawn from its arguments alone: the same figures and heading make the
// same bytes.
std::string reportPage(const ReportFigures& figures, const ReportHeading& heading);

} // namespace kv
