/*
 * Renders the report's devices-per-day section: a stacked bar chart with one panel for each
 * station, and a table of the same figures. daysSection derives the days in input order and the
 * sorted stations from the counts, then indexes the counts by day and station. It scales every
 * panel to the one largest daily total, so panels compare directly. Each panel draws its grid, one
 * slot a day, a stacked bar where a count exists, and the day labels. The table then lists every
 * count in input order.
 */
#include "report/chart_parts.h"
#include "report/html_blocks.h"
#include "report/report_sections.h"
#include "report/report_style.h"
#include "report/report_text.h"

#include <algorithm>
#include <map>

namespace kv {
namespace {

// A station's row of bars: its name, the plot, the day labels below it.
constexpr int stationPanelHeight = 142;
// The plot starts 24 units below the panel's top, leaving 142 - 24 - 96 = 22 units for the day
// labels.
constexpr int stationPlotHeight = 96;
// Room above the first panel for the legend, which is drawn at y 4.
constexpr int legendHeight = 26;

// The counts come by day, then station.
std::vector<std::string> daysOf(const std::vector<DayCount>& counts) {
    // A day is added only when it differs from the one before, so counts not grouped by day would
    // repeat days.
    std::vector<std::string> days;
    for (const DayCount& count : counts) {
        if (days.empty() || days.back() != count.day)
            days.push_back(count.day);
    }
    return days;
}

std::vector<std::string> stationsOf(const std::vector<DayCount>& counts) {
    // Sorting and removing duplicates puts the panels in name order, whatever the input order.
    std::vector<std::string> stations;
    for (const DayCount& count : counts)
        stations.push_back(count.station);
    std::sort(stations.begin(), stations.end());
    stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
    return stations;
}

// One day of one station: programmed at the bottom, failed above, no device on top. Each
// part ends where the running sum ends, so rounding never leaves a gap between parts.
void stackedBar(SvgChart& chart, const DayCount& count, int x, int width, const PlotArea& area,
                long long top) {
    long long sum = 0;
    // below is the top of the part drawn last. With top 40, height 96, 10 programmed and 5 failed,
    // the first part rises 24 units and the second ends 36 units above the bottom.
    int below = area.bottom();
    const std::pair<long long, const Outcome*> parts[] = {{count.programmed, &programmedOutcome},
                                                          {count.failed, &failedOutcome},
                                                          {count.noDevice, &noDeviceOutcome}};
    for (const auto& [value, outcome] : parts) {
        sum += value;
        const int y = area.bottom() - scaled(sum, top, area.height);
        // A zero count leaves y equal to below, so no empty rectangle is drawn.
        if (y < below)
            chart.rect(x, y, width, below - y, outcome->cssClass);
        below = y;
    }
}

} // namespace

std::string daysSection(const ReportFigures& figures) {
    const std::vector<std::string> days = daysOf(figures.days);
    const std::vector<std::string> stations = stationsOf(figures.days);
    // No counts means no days, and a single paragraph stands in for the chart and the table.
    if (days.empty())
        return htmlSection("days", "Devices per day", htmlParagraph("No records."));
    std::map<std::pair<std::string, std::string>, const DayCount*> byDayAndStation;
    long long largest = 0;
    for (const DayCount& count : figures.days) {
        // For a repeated day and station the chart keeps the last count, while the table still
        // lists both.
        byDayAndStation[{count.day, count.station}] = &count;
        // The largest stack over all days and stations, so every panel shares one scale.
        largest = std::max(largest, count.programmed + count.failed + count.noDevice);
    }
    // At most four steps: a largest total of 37 gives a top of 40 in steps of 10.
    const ChartScale scale = chartScale(largest, 4);

    std::string stationList;
    for (const std::string& station : stations)
        stationList += (stationList.empty() ? "" : ", ") + stationLabel(station);
    // The view box holds the legend plus one panel for each station.
    SvgChart chart("days-chart",
                   legendHeight + stationPanelHeight * static_cast<int>(stations.size()),
                   "Devices per day",
                   "Stacked bars for each day: devices programmed (green), devices failed (red) "
                   "and records where no device answered (grey), a row of bars for each station (" +
                       stationList + "), " + daysText(days) +
                       ". The table below the chart gives the figures.");
    // columnsPlot(0, 0) supplies only its left edge, so the legend lines up with the plots.
    legend(chart, columnsPlot(0, 0).left, 4,
           {{LegendMark::swatch, programmedOutcome.cssClass, programmedOutcome.name},
            {LegendMark::swatch, failedOutcome.cssClass, failedOutcome.name},
            {LegendMark::swatch, noDeviceOutcome.cssClass, noDeviceOutcome.name}});
    for (std::size_t s = 0; s < stations.size(); ++s) {
        const int top = legendHeight + stationPanelHeight * static_cast<int>(s);
        const PlotArea area = columnsPlot(top + 24, stationPlotHeight);
        // The station name sits at top + 14, within the 24 units above the plot.
        chart.text(area.left, top + 14, stationLabel(stations[s]), TextAnchor::start, "panel");
        valueRows(chart, scale, area, [](long long value) { return std::to_string(value); });
        // Slots are laid out across all days, so a day with no count for this station leaves a gap
        // instead of shifting the later bars.
        const Slots slots(area, days.size());
        for (std::size_t d = 0; d < days.size(); ++d) {
            const auto found = byDayAndStation.find({days[d], stations[s]});
            if (found != byDayAndStation.end())
                stackedBar(chart, *found->second, slots.barLeft(d), slots.barWidth(), area,
                           scale.top);
        }
        // Labels go 14 units below the plot, inside the 22 units the panel leaves there.
        dayLabels(chart, days, slots, area.bottom() + 14);
    }

    HtmlTable table("Devices per day and station", {{"Day"},
                                                    {"Station"},
                                                    {programmedOutcome.name, true},
                                                    {failedOutcome.name, true},
                                                    {noDeviceOutcome.name, true}});
    // Rows follow the order of the counts, not the sorted station order of the chart.
    for (const DayCount& count : figures.days)
        table.row({count.day, stationLabel(count.station), std::to_string(count.programmed),
                   std::to_string(count.failed), std::to_string(count.noDevice)});
    return htmlSection("days", "Devices per day", chart.svg() + table.html());
}

} // namespace kv
