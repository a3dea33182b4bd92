#pragma once
// The parts the report's charts share: their value grids, legends and day labels, so
// that every chart of the page reads the same way.
#include "report/chart_scale.h"
#include "report/svg_chart.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Where a chart draws its values, in the units of its view box.
struct PlotArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

// A plot of upward values as wide as the chart, with room for their labels left of it.
PlotArea columnsPlot(int top, int height);

using TickLabel = std::function<std::string(long long)>;

// Values upwards: a grid line at each step of the scale, labelled left of the area.
void valueRows(SvgChart& chart, const ChartScale& scale, const PlotArea& area,
               const TickLabel& label);
// Values to the right: a grid line at each step of the scale, labelled below the area.
void valueColumns(SvgChart& chart, const ChartScale& scale, const PlotArea& area,
                  const TickLabel& label);

// Equal slots across an area, one for each of count bars (or groups of bars).
struct Slots {
    int left = 0;
    int width = 0;
    Slots(const PlotArea& area, std::size_t count);
    int start(std::size_t index) const { return left + width * static_cast<int>(index); }
    // A bar's width within a slot: wide, with a gap that keeps neighbours apart.
    int barWidth() const;
    int barLeft(std::size_t index) const { return start(index) + (width - barWidth()) / 2; }
};

// Each day's label ("12-16") centred below its slot; where slots are narrow, every so
// many days, so that labels never overlap.
void dayLabels(SvgChart& chart, const std::vector<std::string>& days, const Slots& slots, int y);

// A chart of one bar a row (verdicts, images, adapters): each row's name left of the
// plot, cut to the width of its column, and its figure right of it.
struct BarRows {
    static constexpr int rowHeight = 22;
    PlotArea area;
    BarRows(int top, std::size_t count);
    int middle(std::size_t index) const;
    // The name and the figure of one row.
    void label(SvgChart& chart, std::size_t index, std::string_view name,
               std::string_view figure) const;
    // What the figures count, above their column.
    void figureHeading(SvgChart& chart, std::string_view heading) const;
};

enum class LegendMark { swatch, point, median };

struct LegendEntry {
    LegendMark mark;
    std::string_view cssClass;
    std::string_view text;
};

// The entries in one line from (x, y), y being the line's top.
void legend(SvgChart& chart, int x, int y, const std::vector<LegendEntry>& entries);

} // namespace kv
