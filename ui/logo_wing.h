#pragma once
// The wing of the product logo: three feathers sweeping up to the right, the last one
// amber. The windows draw it beside the word mark; the build draws it alone as the
// program's icon, in SVG and PNG, from the same shapes.
#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <array>

namespace kv::ui {

inline constexpr int wingFeatherCount = 3;

inline constexpr QColor logoDeepBlue(16, 52, 112);
inline constexpr QColor logoSkyBlue(40, 132, 214);
inline constexpr QColor logoAmber(236, 150, 28);

// The feathers in a square of side `side` at the origin, first to last.
std::array<QPainterPath, wingFeatherCount> wingFeathers(double side);

// The fill of each feather: a deep-to-sky blue gradient from the lower left corner to
// the upper right one, amber for the last.
QBrush featherBrush(int feather, double side);

// The wing in a square of side `side` at the painter's origin.
void drawWing(QPainter& painter, double side);

// The icon keeps this share of its side free on every edge around the wing.
inline constexpr double iconMargin = 0.05;

// From the wing of side 1 to the icon of side `size`: the whole wing (its tip reaches
// above its square) scaled and centred, iconMargin free on every edge.
QTransform wingIconTransform(double size);

// The icon: the wing alone in a square of side `size`.
void drawWingIcon(QPainter& painter, double size);

} // namespace kv::ui
