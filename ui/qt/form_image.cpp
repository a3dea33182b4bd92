/*
 * Paints the picture into pictureRect with smooth scaling.
 */
#include "ui/form_image.h"

#include <QPainter>
#include <utility>

namespace kv::ui {

FormImage::FormImage(QPixmap picture, Fit fit, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)), fit_(fit) {}

QRect FormImage::pictureRect() const {
    if (fit_ == Fit::stretch || picture_.isNull())
        return rect();
    // For example, a 100x50 picture in a 60x60 box becomes 60x30, placed at the box's top left.
    return QRect(QPoint(0, 0), picture_.size().scaled(size(), Qt::KeepAspectRatio));
}

void FormImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), picture_);
}

} // namespace kv::ui
