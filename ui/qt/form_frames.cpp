/*
 * Draws the sunken edges of bevels and panels with Qt's shade helpers in the widget's own palette.
 * A panel also fills its background with the palette's Window colour, which setColour writes and
 * colour reads.
 */
#include "ui/qt/form_frames.h"

#include "ui/qt/form_colours.h"

#include <QPainter>
#include <qdrawutil.h>

namespace kv::ui {

Bevel::Bevel(forms::BevelShape shape, QWidget* parent) : QFrame(parent), shape_(shape) {
    setFrameStyle(QFrame::NoFrame);
    // The bevel only decorates; clicks pass through to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (shape_ == forms::BevelShape::frame)
        qDrawShadeRect(&painter, rect(), palette(), true, 1);
    else
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
}

FormPanel::FormPanel(int loweredEdges, QWidget* parent)
    : QFrame(parent), loweredEdges_(loweredEdges) {
    setFrameStyle(QFrame::NoFrame);
    setAutoFillBackground(true);
    // Until setColour is called, the panel's background matches the button face.
    setColour(colourBtnFace);
}

// Each lowered edge one pixel inside the one before.
void FormPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, loweredEdges_);
}

void FormPanel::setColour(Colour colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, qtColour(colour));
    setPalette(colours);
}

QColor FormPanel::colour() const {
    return palette().color(QPalette::Window);
}

} // namespace kv::ui
