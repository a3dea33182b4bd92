/*
 * Draws the resends section: a column chart of resends per day and a bar chart of resends per USB
 * adapter, each followed by its table. resendsSection totals the per-day counts first; with none
 * it shows one sentence and neither chart. The adapter chart names at most adapterRows adapters,
 * while its table lists every adapter given.
 */
#include "report/chart_parts.h"
#include "report/html_blocks.h"
#include "report/report_sections.h"
#include "report/report_text.h"

#include <algorithm>

namespace kv {
namespace {

// The adapters the chart names, those with the most resends (the table lists all).
constexpr std::size_t adapterRows = 12;

// Collects the day keys for the slots, the labels and the description. The largest day's count
// sets the axis.
std::string resendsPerDayChart(const std::vector<ResendCount>& perDay, long long resends) {
    long long largest = 0;
    std::vector<std::string> days;
    for (const ResendCount& day : perDay) {
        largest = std::max(largest, day.resends);
        days.push_back(day.key);
    }
    const ChartScale scale = chartScale(largest, 4);
    const PlotArea area = columnsPlot(24, 110);
    SvgChart chart("resends-day-chart", area.bottom() + 24, "Resends per day",
                   "Bars of the frames that devices rejected and were sent again, one a day, " +
                       daysText(days) + ": " + std::to_string(resends) +
                       " in all. The table below the chart gives the figures.");
    // The axis title goes above the plot, at the left edge of its tick labels.
    chart.text(area.left - 6, 10, "frames resent", TextAnchor::start, "tick");
    valueRows(chart, scale, area, [](long long value) { return std::to_string(value); });
    const Slots slots(area, days.size());
    for (std::size_t i = 0; i < perDay.size(); ++i) {
        // A day without resends gets no rect, yet keeps its slot and its label.
        const int height = scaled(perDay[i].resends, scale.top, area.height);
        if (height > 0)
            chart.rect(slots.barLeft(i), area.bottom() - height, slots.barWidth(), height,
                       "resends");
    }
    dayLabels(chart, days, slots, area.bottom() + 14);

    HtmlTable table("Resends per day", {{"Day"}, {"Devices", true}, {"Resends", true}});
    for (const ResendCount& day : perDay)
        table.row({day.key, std::to_string(day.devices), std::to_string(day.resends)});
    return chart.svg() + table.html();
}

// The chart takes the first adapterRows adapters with resends, in the order they come. The scale
// is taken from rows.front(), so the bars fit the axis only when perAdapter comes with the most
// resends first.
std::string resendsPerAdapterChart(const std::vector<ResendCount>& perAdapter) {
    std::vector<ResendCount> rows;
    for (const ResendCount& adapter : perAdapter) {
        // Adapters without resends are skipped for the chart. The loop runs on after 12 rows are
        // filled, adding none.
        if (adapter.resends > 0 && rows.size() < adapterRows)
            rows.push_back(adapter);
    }
    // The table keeps every adapter, those without resends too.
    HtmlTable table("Resends per USB adapter", {{"Adapter"}, {"Devices", true}, {"Resends", true}});
    for (const ResendCount& adapter : perAdapter)
        table.row({adapterLabel(adapter.key), std::to_string(adapter.devices),
                   std::to_string(adapter.resends)});
    // No adapter with resends: the table only, without a chart.
    if (rows.empty())
        return table.html();

    // No legend above this chart: its rows start right below the heading of their figures.
    const BarRows bars(18, rows.size());
    const ChartScale scale = chartScale(rows.front().resends, 5);
    SvgChart chart(
        "resends-adapter-chart", bars.area.bottom() + 22, "Resends per USB adapter",
        "A bar for each USB adapter whose devices rejected frames, the most first (the " +
            std::to_string(adapterRows) + " with the most where there are more); " +
            adapterLabel(rows.front().key) + " has the most, " +
            std::to_string(rows.front().resends) +
            ". The table below the chart lists every adapter.");
    bars.figureHeading(chart, "resends");
    valueColumns(chart, scale, bars.area, [](long long value) { return std::to_string(value); });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bars.label(chart, i, adapterLabel(rows[i].key), std::to_string(rows[i].resends));
        // At least 1 wide, so one resend still shows.
        chart.rect(bars.area.left, bars.middle(i) - 7,
                   std::max(1, scaled(rows[i].resends, scale.top, bars.area.width)), 14, "resends");
    }
    return chart.svg() + table.html();
}

} // namespace

// The total comes from the per-day counts alone. When it is zero, the adapter figures are not
// looked at.
std::string resendsSection(const ReportFigures& figures) {
    long long resends = 0;
    for (const ResendCount& day : figures.resendsPerDay)
        resends += day.resends;
    // No resend: one sentence, and neither the charts nor their tables.
    if (resends == 0)
        return htmlSection("resends", "Resends",
                           htmlParagraph("No device rejected a frame in this span."));
    return htmlSection(
        "resends", "Resends",
        htmlParagraph("Frames that a device rejected and Kestrovan sent again.") +
            "<h3>Per day</h3>\n" + resendsPerDayChart(figures.resendsPerDay, resends) +
            "<h3>Per USB adapter</h3>\n" + resendsPerAdapterChart(figures.resendsPerAdapter));
}

} // namespace kv
