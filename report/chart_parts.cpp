#include "report/chart_parts.h"

#include "report/report_text.h"

#include <algorithm>

namespace kv {
namespace {

// The width of a legend's text in its 12-unit type, estimated generously: the page names
// no font file, so whichever sans serif the reader has sets it.
int legendTextWidth(std::string_view text) {
    return static_cast<int>(text.size()) * 7;
}

// The columns of a chart of bar rows: names end at nameRight, figures at figureRight.
constexpr int nameRight = 200;
constexpr int figureRight = chartWidth - 4;
// Some 28 letters of the 12-unit type fill the name column.
constexpr std::size_t nameCharacters = 28;

} // namespace

PlotArea columnsPlot(int top, int height) {
    return {48, top, chartWidth - 48 - 8, height};
}

void valueRows(SvgChart& chart, const ChartScale& scale, const PlotArea& area,
               const TickLabel& label) {
    for (long long value = 0; value <= scale.top; value += scale.step) {
        const int y = area.bottom() - scaled(value, scale.top, area.height);
        chart.line(area.left, y, area.right(), y, value == 0 ? "axis" : "grid");
        chart.text(area.left - 6, y + 4, label(value), TextAnchor::end, "tick");
    }
}

void valueColumns(SvgChart& chart, const ChartScale& scale, const PlotArea& area,
                  const TickLabel& label) {
    for (long long value = 0; value <= scale.top; value += scale.step) {
        const int x = area.left + scaled(value, scale.top, area.width);
        chart.line(x, area.top, x, area.bottom(), value == 0 ? "axis" : "grid");
        chart.text(x, area.bottom() + 14, label(value), TextAnchor::middle, "tick");
    }
}

Slots::Slots(const PlotArea& area, std::size_t count)
    : left(area.left), width(area.width / static_cast<int>(std::max<std::size_t>(count, 1))) {}

int Slots::barWidth() const {
    return std::max(1, std::min(width * 3 / 5, 48));
}

BarRows::BarRows(int top, std::size_t count)
    : area{nameRight + 8, top, figureRight - 60 - nameRight - 8,
           rowHeight * static_cast<int>(count)} {}

int BarRows::middle(std::size_t index) const {
    return area.top + rowHeight * static_cast<int>(index) + rowHeight / 2;
}

void BarRows::label(SvgChart& chart, std::size_t index, std::string_view name,
                    std::string_view figure) const {
    chart.text(nameRight, middle(index) + 4, shortened(name, nameCharacters), TextAnchor::end,
               "label");
    chart.text(figureRight, middle(index) + 4, figure, TextAnchor::end, "figure");
}

void BarRows::figureHeading(SvgChart& chart, std::string_view heading) const {
    chart.text(figureRight, area.top - 6, heading, TextAnchor::end, "tick");
}

void dayLabels(SvgChart& chart, const std::vector<std::string>& days, const Slots& slots, int y) {
    // "12-16" takes some 30 units of the 10-unit type: 40 with room between two.
    const int room = std::max(slots.width, 1);
    const auto every = static_cast<std::size_t>((40 + room - 1) / room);
    for (std::size_t i = 0; i < days.size(); i += every) {
        const std::string& day = days[i];
        chart.text(slots.start(i) + slots.width / 2, y, day.size() > 5 ? day.substr(5) : day,
                   TextAnchor::middle, "tick");
    }
}

void legend(SvgChart& chart, int x, int y, const std::vector<LegendEntry>& entries) {
    for (const LegendEntry& entry : entries) {
        switch (entry.mark) {
        case LegendMark::swatch:
            chart.rect(x, y + 1, 12, 12, entry.cssClass);
            break;
        case LegendMark::point:
            chart.line(x - 2, y + 7, x + 14, y + 7, entry.cssClass);
            chart.circle(x + 6, y + 7, 3, entry.cssClass);
            break;
        case LegendMark::median:
            // The mark on a piece of the spread it marks, as in the chart.
            chart.rect(x - 2, y + 3, 16, 8, "spread");
            chart.rect(x + 5, y, 3, 14, entry.cssClass);
            break;
        }
        chart.text(x + 18, y + 11, entry.text, TextAnchor::start, "legend");
        x += 18 + legendTextWidth(entry.text) + 18;
    }
}

} // namespace kv
