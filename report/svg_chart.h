#pragma once
// A chart of the report page as inline SVG. Coordinates are whole units of a view box of
// fixed size that the page scales to its width, so the same figures draw the same bytes.
// The title and the description are what a screen reader says of the chart; its figures
// follow it in a table.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

// The width of every chart: 180 mm at 96 units to the inch, an A4 page within its
// margins, so a printed chart keeps its text at the size it has on the screen.
inline constexpr int chartWidth = 680;

enum class TextAnchor { start, middle, end };

class SvgChart {
  public:
    // id names the chart within the page.
    SvgChart(std::string id, int height, std::string_view title, std::string_view description);

    void rect(int x, int y, int width, int height, std::string_view cssClass);
    void line(int x1, int y1, int x2, int y2, std::string_view cssClass);
    void circle(int x, int y, int radius, std::string_view cssClass);
    void polyline(const std::vector<std::pair<int, int>>& points, std::string_view cssClass);
    // y is the text's baseline; the text may come from the records and is escaped here.
    void text(int x, int y, std::string_view text, TextAnchor anchor = TextAnchor::start,
              std::string_view cssClass = {});

    // The <svg> element.
    std::string svg() const;

  private:
    std::string id_;
    int height_;
    std::string title_;
    std::string description_;
    std::string body_;
};

} // namespace kv
