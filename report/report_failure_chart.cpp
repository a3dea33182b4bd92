/*
 * Draws the Pareto chart of the failed devices by verdict. paretoRows keeps the verdicts in the
 * order they come and folds those beyond the twelfth row into one summed row. Each bar is a count
 * as a share of figures.failed, and a polyline with a dot per row traces the running sum. The
 * table below lists every verdict, folded or not, with its share and its cumulative share.
 */
#include "report/chart_parts.h"
#include "report/html_blocks.h"
#include "report/report_sections.h"
#include "report/report_style.h"
#include "report/report_text.h"

#include <algorithm>

namespace kv {
namespace {

// Beyond this many verdicts the chart sums the rarest in one row (the table lists
// them all): a Pareto chart is about the few that matter.
constexpr std::size_t verdictRows = 12;

// One row of the chart: the name shown at its left and the devices it counts.
struct ParetoRow {
    std::string name;
    long long count = 0;
};

// The chart's rows: the verdicts it names, then at most one for all the others.
std::vector<ParetoRow> paretoRows(const std::vector<VerdictCount>& failures) {
    // With 15 verdicts, the first 11 are named and a twelfth row, "4 other verdicts", sums
    // failures[11] to failures[14]. With exactly 12 verdicts all 12 are named, as the fold needs
    // more than verdictRows.
    std::vector<ParetoRow> rows;
    for (const VerdictCount& failure : failures) {
        // This holds once 11 rows are filled, and only when one row could not hold all the
        // verdicts that remain.
        if (rows.size() + 1 == verdictRows && failures.size() > verdictRows) {
            rows.push_back({std::to_string(failures.size() - rows.size()) + " other verdicts", 0});
            for (std::size_t i = verdictRows - 1; i < failures.size(); ++i)
                rows.back().count += failures[i].count;
            break;
        }
        rows.push_back({verdictLabel(failure.verdict), failure.count});
    }
    return rows;
}

} // namespace

std::string failuresSection(const ReportFigures& figures) {
    if (figures.failures.empty())
        return htmlSection("failures", "Failures by verdict",
                           htmlParagraph("No device failed in this span."));

    // Shares are taken of figures.failed, both in the bars and in the table.
    const long long failed = figures.failed;
    const std::vector<ParetoRow> rows = paretoRows(figures.failures);
    // rows is not empty here: failures is not, and paretoRows makes a row for the first verdict at
    // least.
    const BarRows bars(30, rows.size());
    SvgChart chart("failures-chart", bars.area.bottom() + 22, "Failures by verdict",
                   "Pareto chart of the " + std::to_string(failed) +
                       " failed devices: a bar for each verdict, the most frequent first, as a "
                       "share of the failed devices, and a line through the cumulative share, "
                       "both from 0 to 100 %. The most frequent verdict, " +
                       rows.front().name + ", counts " + std::to_string(rows.front().count) +
                       " of them (" + shareText(rows.front().count, failed) +
                       "). The table below the chart gives the figures.");
    legend(chart, bars.area.left, 2,
           {{LegendMark::swatch, failedOutcome.cssClass, "Share of failed devices"},
            {LegendMark::point, "cumulative", "Cumulative share"}});
    bars.figureHeading(chart, "devices");
    // A fixed percent axis, {100, 25}, instead of one from chartScale: a share never passes 100 %.
    valueColumns(chart, {100, 25}, bars.area,
                 [](long long percent) { return std::to_string(percent) + " %"; });
    std::vector<std::pair<int, int>> cumulative;
    long long sum = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bars.label(chart, i, rows[i].name, std::to_string(rows[i].count));
        // The bar's width is the count scaled against failed, so it shows the share. At least 1
        // wide, so a verdict seen once still shows.
        chart.rect(bars.area.left, bars.middle(i) - 7,
                   std::max(1, scaled(rows[i].count, failed, bars.area.width)), 14,
                   failedOutcome.cssClass);
        // Each point stands at the running sum of the rows so far, level with its row's bar.
        sum += rows[i].count;
        cumulative.emplace_back(bars.area.left + scaled(sum, failed, bars.area.width),
                                bars.middle(i));
    }
    // The dots come after the line, so in SVG they are painted over it.
    chart.polyline(cumulative, "cumulative");
    for (const auto& [x, y] : cumulative)
        chart.circle(x, y, 3, "cumulative");

    HtmlTable table("Failed devices by verdict",
                    {{"Verdict"}, {"Devices", true}, {"Share", true}, {"Cumulative", true}});
    // The running sum starts again for the table, which walks figures.failures and not the folded
    // rows.
    sum = 0;
    for (const VerdictCount& failure : figures.failures) {
        sum += failure.count;
        table.row({verdictLabel(failure.verdict), std::to_string(failure.count),
                   shareText(failure.count, failed), shareText(sum, failed)});
    }
    return htmlSection("failures", "Failures by verdict", chart.svg() + table.html());
}

} // namespace kv
