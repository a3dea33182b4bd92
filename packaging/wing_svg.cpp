#include "packaging/wing_svg.h"

#include "ui/logo_wing.h"

#include <QLinearGradient>
#include <cstdio>

namespace kv::packaging {
namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", value);
    return text;
}

std::string colour(const QColor& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red(), c.green(), c.blue());
    return text;
}

// The path's elements as SVG path data; the wing holds only moves and cubic curves.
std::string pathData(const QPainterPath& path) {
    std::string data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto element = path.elementAt(i);
        if (element.isMoveTo())
            data.append("M");
        else if (element.isCurveTo())
            data.append(" C");
        if (element.type == QPainterPath::CurveToDataElement)
            data.append(" ");
        data.append(number(element.x)).append(" ").append(number(element.y));
    }
    return data.append(" Z");
}

std::string fill(const QBrush& brush, int feather, std::string& definitions) {
    if (brush.style() != Qt::LinearGradientPattern)
        return colour(brush.color());
    const auto* gradient = static_cast<const QLinearGradient*>(brush.gradient());
    const std::string id = "feather" + std::to_string(feather);
    definitions += "    <linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" +
                   number(gradient->start().x()) + "\" y1=\"" + number(gradient->start().y()) +
                   "\" x2=\"" + number(gradient->finalStop().x()) + "\" y2=\"" +
                   number(gradient->finalStop().y()) + "\">\n";
    for (const auto& [at, stopColour] : gradient->stops())
        definitions += "      <stop offset=\"" + number(at) + "\" stop-color=\"" +
                       colour(stopColour) + "\"/>\n";
    definitions += "    </linearGradient>\n";
    return "url(#" + id + ")";
}

} // namespace

std::string wingSvg(int size) {
    constexpr double side = 1;
    const QTransform t = ui::wingIconTransform(size);
    const std::string transform = "matrix(" + number(t.m11()) + " " + number(t.m12()) + " " +
                                  number(t.m21()) + " " + number(t.m22()) + " " + number(t.dx()) +
                                  " " + number(t.dy()) + ")";
    const auto feathers = ui::wingFeathers(side);
    std::string definitions;
    std::string paths;
    for (int feather = 0; feather < ui::wingFeatherCount; ++feather) {
        const std::string paint = fill(ui::featherBrush(feather, side), feather, definitions);
        paths += "    <path fill=\"" + paint + "\" d=\"" + pathData(feathers[feather]) + "\"/>\n";
    }
    const std::string sizeText = std::to_string(size);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           sizeText + "\" height=\"" + sizeText + "\" viewBox=\"0 0 " + sizeText + " " + sizeText +
           "\">\n"
           "  <defs>\n" +
           definitions +
           "  </defs>\n"
           "  <g transform=\"" +
           transform + "\">\n" + paths + "  </g>\n</svg>\n";
}

} // namespace kv::packaging
