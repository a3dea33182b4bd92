#include "ui/form_frames.h"

#include "ui/form_colours.h"

namespace kv::ui {

Bevel::Bevel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

FormPanel::FormPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAutoFillBackground(true);
    setColour(colourBtnFace);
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
