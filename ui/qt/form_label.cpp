/*
 * Keeps the label's colours in its own palette, with the background as Window and the text as
 * WindowText, so each setter and its getter touch the same entry. Transparency only switches
 * background filling, so the stored colour comes back when the label is made opaque again.
 */
#include "ui/form_label.h"

#include "ui/form_colours.h"

namespace kv::ui {

FormLabel::FormLabel(const QString& caption, Qt::Alignment horizontal, QWidget* parent)
    : QLabel(caption, parent) {
    setHorizontalAlignment(horizontal);
    // Plain text, so markup characters in a caption are shown as typed.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setTransparent(false);
    setBackgroundColour(colourBtnFace);
    setFontColour(colourBlack);
}

void FormLabel::setTransparent(bool transparent) {
    setAutoFillBackground(!transparent);
}

void FormLabel::setBackgroundColour(Colour colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, qtColour(colour));
    setPalette(colours);
}

void FormLabel::setFontColour(Colour colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, qtColour(colour));
    setPalette(colours);
}

void FormLabel::setHorizontalAlignment(Qt::Alignment horizontal) {
    setAlignment(horizontal | Qt::AlignTop);
}

QColor FormLabel::backgroundColour() const {
    return palette().color(QPalette::Window);
}

QColor FormLabel::fontColour() const {
    return palette().color(QPalette::WindowText);
}

void FormLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler runs before doubleClicked is emitted.
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

} // namespace kv::ui
