#pragma once
// The sections of the report page that draw a chart: each is a heading, the chart, and
// the table of the chart's figures right after it (what a screen reader reads, and what
// a reader copies), or a sentence where there is nothing to draw.
#include "results/report_figures.h"

#include <string>

namespace kv {

// Programmed, failed and no-device records per day, a row of bars for each station.
std::string daysSection(const ReportFigures& figures);
// Failed devices by verdict, the most frequent first, with their cumulative share.
std::string failuresSection(const ReportFigures& figures);
// How long a successful update takes, for each device kind and image.
std::string durationsSection(const ReportFigures& figures);
// The frames devices rejected, per day and per USB adapter.
std::string resendsSection(const ReportFigures& figures);

} // namespace kv
