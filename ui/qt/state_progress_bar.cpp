/*
 * Every setter keeps the minimum no greater than the maximum and the position inside that range,
 * then schedules a repaint. paintEvent draws a sunken frame over the base colour. It then fills
 * the inner area in proportion to the position, in the state's colour, as one bar or as separate
 * blocks.
 */
#include "ui/state_progress_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace kv::ui {
namespace {

// The fill colours of the native bar's states, and the block pattern of a bar that is
// not smooth.
const QColor normalFill(6, 176, 37);
const QColor pausedFill(218, 203, 38);
const QColor errorFill(218, 38, 38);
constexpr int blockWidth = 8;
constexpr int blockGap = 2;

QColor fillOf(ProgressState state) {
    switch (state) {
    case ProgressState::paused:
        return pausedFill;
    case ProgressState::error:
        return errorFill;
    case ProgressState::normal:
        break;
    }
    return normalFill;
}

} // namespace

StateProgressBar::StateProgressBar(QWidget* parent) : QWidget(parent) {}

int StateProgressBar::clamped(int position) const {
    // Example: with minimum 0 and maximum 100, 150 becomes 100 and -5 becomes 0.
    return std::clamp(position, minimum_, std::max(minimum_, maximum_));
}

void StateProgressBar::setPosition(int position) {
    position_ = clamped(position);
    update();
}

void StateProgressBar::setMaximum(int maximum) {
    // A maximum below the minimum is raised to the minimum.
    maximum_ = std::max(minimum_, maximum);
    position_ = clamped(position_);
    update();
}

void StateProgressBar::setMinimum(int minimum) {
    minimum_ = std::min(minimum, maximum_);
    position_ = clamped(position_);
    update();
}

void StateProgressBar::setSmooth(bool smooth) {
    smooth_ = smooth;
    update();
}

void StateProgressBar::setState(ProgressState state) {
    state_ = state;
    update();
}

void StateProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frameBox = rect();
    painter.fillRect(frameBox.adjusted(1, 1, -1, -1), palette().color(QPalette::Base));
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = frameBox;
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);

    const int span = maximum_ - minimum_;
    // An empty range, or a position at the minimum, leaves only the frame.
    if (span <= 0 || position_ <= minimum_)
        return;
    const QRect inside = frameBox.adjusted(2, 2, -2, -2);
    // The product is taken as long long so it cannot overflow int. Example: an inside 100 pixels
    // wide, range 0 to 200 and position 50 give 100 * 50 / 200 = 25 filled pixels.
    const int filled =
        static_cast<int>(static_cast<long long>(inside.width()) * (position_ - minimum_) / span);
    const QColor fill = fillOf(state_);
    if (smooth_) {
        painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()), fill);
        return;
    }
    for (int x = 0; x < filled; x += blockWidth + blockGap) {
        // A block starts every 10 pixels and the last is cut at the filled width. So 25 pixels
        // give blocks of 8, 8 and 5.
        const int width = std::min(blockWidth, filled - x);
        painter.fillRect(QRect(inside.left() + x, inside.top(), width, inside.height()), fill);
    }
}

} // namespace kv::ui
