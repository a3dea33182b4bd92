/*
 * Builds the wing's feather outlines for a given side, gives each feather its brush, and draws
 * them in order. For the icon, it fits the unit wing's combined bounds into a square, leaving
 * iconMargin free on every edge.
 */
#include "ui/logo_wing.h"

#include <QLinearGradient>
#include <algorithm>

namespace kv::ui {
std::array<QPainterPath, wingFeatherCount> wingFeathers(double side) {
    std::array<QPainterPath, wingFeatherCount> feathers;
    for (int feather = 0; feather < wingFeatherCount; ++feather) {
        // Each feather is lifted 0.22 times side above the one before it, and its end points rise
        // by a fraction of that lift.
        const double lift = feather * side * 0.22;
        QPainterPath& path = feathers[feather];
        path.moveTo(side * 0.05, side * 0.95 - lift * 0.4);
        path.cubicTo(side * 0.35, side * 0.9 - lift, side * 0.6, side * 0.55 - lift, side * 0.95,
                     side * 0.25 - lift * 0.8);
        path.cubicTo(side * 0.62, side * 0.75 - lift, side * 0.38, side - lift * 0.6, side * 0.05,
                     side * 0.95 - lift * 0.4);
    }
    return feathers;
}

QBrush featherBrush(int feather, double side) {
    // Only the last index gets amber; all others get the same blue gradient.
    if (feather == wingFeatherCount - 1)
        return logoAmber;
    QLinearGradient blue(0, side, side, 0);
    blue.setColorAt(0, logoDeepBlue);
    blue.setColorAt(1, logoSkyBlue);
    return blue;
}

void drawWing(QPainter& painter, double side) {
    const auto feathers = wingFeathers(side);
    for (int feather = 0; feather < wingFeatherCount; ++feather) {
        painter.setBrush(featherBrush(feather, side));
        painter.drawPath(feathers[feather]);
    }
}

// The bounds cover every unit feather, including the tip above the square. scale = size x 0.9 /
// the longer side of the bounds, and the three steps map the bounds' centre to (size/2, size/2).
QTransform wingIconTransform(double size) {
    QRectF bounds;
    for (const auto& feather : wingFeathers(1))
        bounds = bounds.united(feather.boundingRect());
    const double scale = size * (1 - 2 * iconMargin) / std::max(bounds.width(), bounds.height());
    QTransform transform;
    transform.translate(size / 2, size / 2);
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform;
}

void drawWingIcon(QPainter& painter, double size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setTransform(wingIconTransform(size), true);
    // The wing is drawn at side 1 because the transform supplies all the scaling.
    drawWing(painter, 1);
    painter.restore();
}

} // namespace kv::ui
