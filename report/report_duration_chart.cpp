/*
 * Draws the section on how long successful updates take. Each DurationSpread becomes one row: a
 * bar from its 10th to its 90th percentile with a mark at its median, on a seconds axis whose top
 * comes from the largest 90th percentile. A table of the same figures, in the same order, follows
 * the chart. With no durations the section holds only a sentence.
 */
#include "report/chart_parts.h"
#include "report/html_blocks.h"
#include "report/report_sections.h"
#include "report/report_text.h"

#include <algorithm>

namespace kv {
namespace {

// A tick of the seconds axis with as many decimals as its step needs.
std::string secondsTick(long long milliseconds, long long step) {
    // The decimals follow the step's last non-zero digit. A step of 2000 ms gives 0 decimals. A
    // step of 500 gives 1, so 1500 ms reads "1.5 s". A step of 250 gives 2, and any other step
    // gives 3.
    const int decimals = step % 1000 == 0 ? 0 : step % 100 == 0 ? 1 : step % 10 == 0 ? 2 : 3;
    return fixedText(static_cast<double>(milliseconds) / 1000.0, decimals) + " s";
}

// The chart's row label: the device, then the first 12 characters of the image's digest.
std::string imageName(const DurationSpread& spread) {
    return spread.device + " · " + shortDigest(spread.imageSha256);
}

} // namespace

std::string durationsSection(const ReportFigures& figures) {
    // No chart and no table here, only the sentence.
    if (figures.durations.empty())
        return htmlSection("durations", "Duration of a successful update",
                           htmlParagraph("No update succeeded in this span."));

    // The bars end at p90, so the largest p90 alone sets the axis.
    long long longest = 0;
    for (const DurationSpread& spread : figures.durations)
        longest = std::max(longest, spread.p90);
    const ChartScale scale = chartScale(longest, 5);
    const BarRows bars(30, figures.durations.size());
    // The chart's height follows the rows: 22 below the bottom of their area, for the tick labels.
    SvgChart chart("durations-chart", bars.area.bottom() + 22, "Duration of a successful update",
                   "For each device kind and image (the first 12 hex digits of its SHA-256), a "
                   "bar from the 10th to the 90th percentile of the durations of its successful "
                   "updates, in seconds, with a mark at the median, and the number of updates. "
                   "The table below the chart gives the figures.");
    legend(chart, bars.area.left, 2,
           {{LegendMark::swatch, "spread", "10th to 90th percentile"},
            {LegendMark::median, "median", "Median"}});
    bars.figureHeading(chart, "updates");
    // The ticks are given the scale's step, so all of them have the same decimals.
    valueColumns(chart, scale, bars.area,
                 [&scale](long long value) { return secondsTick(value, scale.step); });
    for (std::size_t i = 0; i < figures.durations.size(); ++i) {
        const DurationSpread& spread = figures.durations[i];
        bars.label(chart, i, imageName(spread), std::to_string(spread.count));
        const int from = bars.area.left + scaled(spread.p10, scale.top, bars.area.width);
        const int to = bars.area.left + scaled(spread.p90, scale.top, bars.area.width);
        // At least 2 wide, so a spread whose p10 equals its p90 still shows.
        chart.rect(from, bars.middle(i) - 6, std::max(2, to - from), 12, "spread");
        const int median = bars.area.left + scaled(spread.median, scale.top, bars.area.width);
        // The mark is centred on the median (3 wide from median - 1). It is 18 tall against the
        // bar's 12, so it stands 3 above and 3 below the bar.
        chart.rect(median - 1, bars.middle(i) - 9, 3, 18, "median");
    }

    HtmlTable table("Duration of a successful update, in seconds", {{"Device"},
                                                                    {"Image (SHA-256)"},
                                                                    {"Updates", true},
                                                                    {"10th percentile", true},
                                                                    {"Median", true},
                                                                    {"90th percentile", true}});
    // The table gives the same figures at one decimal, in seconds, from the milliseconds.
    for (const DurationSpread& spread : figures.durations)
        table.row({spread.device, shortDigest(spread.imageSha256), std::to_string(spread.count),
                   secondsText(spread.p10), secondsText(spread.median), secondsText(spread.p90)});
    return htmlSection("durations", "Duration of a successful update", chart.svg() + table.html());
}

} // namespace kv
