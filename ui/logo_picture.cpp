/*
 * Draws the logo into a premultiplied ARGB image: the wing from logo_wing in a square of 0.9 times
 * the height, inset 0.05 times the height, and the word mark in the remaining box to its right,
 * shrunk until it fits.
 */
#include "ui/logo_picture.h"

#include "ui/logo_wing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace kv::ui {
namespace {

// The word is drawn as large as letterHeight allows, but never wider than the box:
// the face that fontconfig substitutes decides the width.
void drawWordMark(QPainter& painter, const QRectF& box, double letterHeight) {
    const QString word = QStringLiteral("KESTROVAN");
    QFont font("DejaVu Sans");
    font.setBold(true);
    int pixelSize = static_cast<int>(letterHeight);
    font.setPixelSize(pixelSize);
    // Shrinks one pixel at a time until the word takes at most 94% of the box width, never below 6
    // pixels.
    while (pixelSize > 6 && QFontMetricsF(font).horizontalAdvance(word) > box.width() * 0.94) {
        font.setPixelSize(--pixelSize);
    }
    // The underline below follows the size that was actually used.
    letterHeight = pixelSize;
    painter.setFont(font);
    painter.setPen(logoDeepBlue);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, word);
    // The underline's width is one eighth of the letter height, at least 1.
    painter.setPen(QPen(logoAmber, std::max(1.0, letterHeight / 8)));
    const double underline = box.center().y() + letterHeight * 0.62;
    const double wordEnd = box.left() + QFontMetricsF(font).horizontalAdvance(word);
    painter.drawLine(QPointF(box.left(), underline), QPointF(wordEnd, underline));
}

} // namespace

QImage logoImage(QSize size) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    const double side = size.height() * 0.9;
    painter.save();
    painter.translate(size.height() * 0.05, size.height() * 0.05);
    drawWing(painter, side);
    painter.restore();
    // The box starts 0.12 times the height past the wing's square and takes the rest of the width.
    const QRectF textBox(side + size.height() * 0.12, 0, size.width() - side - size.height() * 0.12,
                         size.height());
    drawWordMark(painter, textBox, size.height() * 0.3);
    // Painting ends before the image is returned, so everything drawn is in it.
    painter.end();
    return picture;
}

} // namespace kv::ui
