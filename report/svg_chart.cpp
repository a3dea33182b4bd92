#include "report/svg_chart.h"

#include "report/html_text.h"

namespace kv {
namespace {

std::string svgClass(std::string_view cssClass) {
    return cssClass.empty() ? std::string() : " class=\"" + std::string(cssClass) + "\"";
}

} // namespace

SvgChart::SvgChart(std::string id, int height, std::string_view title, std::string_view description)
    : id_(std::move(id)), height_(height), title_(htmlText(title)),
      description_(htmlText(description)) {}

void SvgChart::rect(int x, int y, int width, int height, std::string_view cssClass) {
    body_ += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
             std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"" +
             svgClass(cssClass) + "/>\n";
}

void SvgChart::line(int x1, int y1, int x2, int y2, std::string_view cssClass) {
    body_ += "<line x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) + "\" x2=\"" +
             std::to_string(x2) + "\" y2=\"" + std::to_string(y2) + "\"" + svgClass(cssClass) +
             "/>\n";
}

void SvgChart::circle(int x, int y, int radius, std::string_view cssClass) {
    body_ += "<circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) + "\" r=\"" +
             std::to_string(radius) + "\"" + svgClass(cssClass) + "/>\n";
}

void SvgChart::polyline(const std::vector<std::pair<int, int>>& points, std::string_view cssClass) {
    std::string list;
    for (const auto& [x, y] : points) {
        if (!list.empty())
            list += ' ';
        list += std::to_string(x);
        list += ',';
        list += std::to_string(y);
    }
    body_ += "<polyline points=\"" + list + "\"" + svgClass(cssClass) + "/>\n";
}

void SvgChart::text(int x, int y, std::string_view text, TextAnchor anchor,
                    std::string_view cssClass) {
    const char* anchors[] = {"", " text-anchor=\"middle\"", " text-anchor=\"end\""};
    body_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"" +
             anchors[static_cast<int>(anchor)] + svgClass(cssClass) + ">" + htmlText(text) +
             "</text>\n";
}

std::string SvgChart::svg() const {
    const std::string size = std::to_string(chartWidth) + "\" height=\"" + std::to_string(height_);
    return "<svg class=\"chart\" role=\"img\" aria-labelledby=\"" + id_ + "-title " + id_ +
           "-desc\" viewBox=\"0 0 " + std::to_string(chartWidth) + " " + std::to_string(height_) +
           "\" width=\"" + size + "\">\n<title id=\"" + id_ + "-title\">" + title_ +
           "</title>\n<desc id=\"" + id_ + "-desc\">" + description_ + "</desc>\n" + body_ +
           "</svg>\n";
}

} // namespace kv
