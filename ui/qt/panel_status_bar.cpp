/*
 * Each panel's left edge is the sum of the widths before it. panelBox gives a panel's box,
 * panelTextRect insets that box for the text, and paintEvent draws a frame and the text for every
 * panel. An index outside the panels gives nothing.
 */
#include "ui/panel_status_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <utility>

namespace kv::ui {
namespace {

// Room between a panel's sunken edge and its text, and between two panels.
constexpr int textIndent = 3;
constexpr int panelGap = 2;

} // namespace

PanelStatusBar::PanelStatusBar(std::vector<int> panelWidths, QWidget* parent)
    : QWidget(parent), widths_(std::move(panelWidths)), texts_(widths_.size()) {
    setAutoFillBackground(true);
}

void PanelStatusBar::setPanelText(int panel, std::string_view text) {
    if (panel < 0 || panel >= panelCount())
        return;
    texts_[static_cast<std::size_t>(panel)] =
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // update only schedules a paint, so several texts set in a row cause one repaint.
    update();
}

void PanelStatusBar::repaint() {
    // Paints at once, unlike the update scheduled by setPanelText.
    QWidget::repaint();
}

int PanelStatusBar::panelWidth(int panel) const {
    if (panel < 0 || panel >= panelCount())
        return 0;
    return widths_[static_cast<std::size_t>(panel)];
}

QString PanelStatusBar::panelText(int panel) const {
    if (panel < 0 || panel >= panelCount())
        return {};
    return texts_[static_cast<std::size_t>(panel)];
}

QRect PanelStatusBar::panelBox(int panel) const {
    if (panel < 0 || panel >= panelCount())
        return {};
    int left = 0;
    for (int before = 0; before < panel; ++before)
        left += panelWidth(before);
    // Example: with widths {100, 50} on a 300-pixel bar, panel 1 starts at 100 and runs 200 wide
    // to the edge. A bar narrower than left gives width 0.
    const bool last = panel + 1 == panelCount();
    const int width = last ? std::max(0, this->width() - left) : panelWidth(panel);
    // The gap is taken off each box's top and right. Example: panel 0 of width 100 gets the box x
    // 0, y 2, 98 wide.
    return {left, panelGap, width - panelGap, height() - panelGap};
}

QRect PanelStatusBar::panelTextRect(int panel) const {
    return panelBox(panel).adjusted(textIndent, 0, -textIndent, 0);
}

void PanelStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int panel = 0; panel < panelCount(); ++panel) {
        const QRect box = panelBox(panel);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = box;
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        // Clipping to inside the one-pixel frame keeps a long text off the edge and off the next
        // panel. Clipping is switched off again before the next frame is drawn.
        painter.setClipRect(box.adjusted(1, 1, -1, -1));
        painter.drawText(panelTextRect(panel), Qt::AlignLeft | Qt::AlignVCenter, panelText(panel));
        painter.setClipping(false);
    }
}

} // namespace kv::ui
