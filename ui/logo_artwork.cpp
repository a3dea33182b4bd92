/*
 * Draws the logo into a transparent pixmap: the wing in a square of 0.9 times the height, inset by
 * 0.05 times the height, and the word mark in the box to its right. logoPicture and logoIcon call
 * drawLogo at the two fixed sizes.
 */
#include "ui/logo_artwork.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace kv::ui {
namespace {

constexpr QSize pictureSize(204, 67);
constexpr QSize iconSize(135, 44);

const QColor deepBlue(16, 52, 112);
const QColor skyBlue(40, 132, 214);
const QColor amber(236, 150, 28);

// The wing fills a square of side `side` at the origin: three feathers sweeping up to
// the right, the last one amber.
void drawWing(QPainter& painter, double side) {
    QLinearGradient blue(0, side, side, 0);
    blue.setColorAt(0, deepBlue);
    blue.setColorAt(1, skyBlue);
    for (int feather = 0; feather < 3; ++feather) {
        // Each feather sits 22% of side above the one before it; in the 67-pixel picture, side is
        // 60.3, so the third feather is lifted about 26.5.
        const double lift = feather * side * 0.22;
        QPainterPath path;
        path.moveTo(side * 0.05, side * 0.95 - lift * 0.4);
        path.cubicTo(side * 0.35, side * 0.9 - lift, side * 0.6, side * 0.55 - lift, side * 0.95,
                     side * 0.25 - lift * 0.8);
        path.cubicTo(side * 0.62, side * 0.75 - lift, side * 0.38, side - lift * 0.6, side * 0.05,
                     side * 0.95 - lift * 0.4);
        // Only the third feather is amber; the first two share the blue gradient.
        if (feather == 2)
            painter.setBrush(amber);
        else
            painter.setBrush(blue);
        painter.drawPath(path);
    }
}

// The word is drawn as large as letterHeight allows, but never wider than the box:
// the face that fontconfig substitutes decides the width.
void drawWordMark(QPainter& painter, const QRectF& box, double letterHeight) {
    const QString word = QStringLiteral("KESTROVAN");
    QFont font("DejaVu Sans");
    font.setBold(true);
    // Starts at the requested height cut to whole pixels and shrinks one pixel at a time until the
    // word fits in 94% of the box, stopping at 6. The picture starts at 20, from 67 x 0.3.
    int pixelSize = static_cast<int>(letterHeight);
    font.setPixelSize(pixelSize);
    while (pixelSize > 6 && QFontMetricsF(font).horizontalAdvance(word) > box.width() * 0.94) {
        font.setPixelSize(--pixelSize);
    }
    // The underline's thickness and position follow the size after shrinking.
    letterHeight = pixelSize;
    painter.setFont(font);
    painter.setPen(deepBlue);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, word);
    // The underline is at least one pixel thick, one eighth of the letter height.
    painter.setPen(QPen(amber, std::max(1.0, letterHeight / 8)));
    const double underline = box.center().y() + letterHeight * 0.62;
    const double wordEnd = box.left() + QFontMetricsF(font).horizontalAdvance(word);
    painter.drawLine(QPointF(box.left(), underline), QPointF(wordEnd, underline));
}

QPixmap drawLogo(QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // No pen, so the feathers are filled without an outline; drawWordMark sets its own pens.
    painter.setPen(Qt::NoPen);
    const double side = size.height() * 0.9;
    // Save and restore keep the translation from moving the text box.
    painter.save();
    painter.translate(size.height() * 0.05, size.height() * 0.05);
    drawWing(painter, side);
    painter.restore();
    // For 204 x 67, the box starts at 60.3 + 8.04 = 68.34 and is about 135.7 wide.
    const QRectF textBox(side + size.height() * 0.12, 0, size.width() - side - size.height() * 0.12,
                         size.height());
    drawWordMark(painter, textBox, size.height() * 0.3);
    return picture;
}

} // namespace

QPixmap logoPicture() {
    return drawLogo(pictureSize);
}

QPixmap logoIcon() {
    return drawLogo(iconSize);
}

} // namespace kv::ui
