/*
 * Each operation checks which Qt widget class the wrapped widget is and acts only where it fits;
 * any other kind ignores the call. Captions come in as Latin-1 or UTF-8 and go out as Latin-1.
 * Places convert between form and Qt rectangles field by field.
 */
#include "ui/qt/qt_control.h"

#include "ui/qt/form_fonts.h"
#include "ui/qt/form_frames.h"
#include "ui/qt/form_label.h"
#include "ui/qt/form_window.h"

#include <QAbstractButton>
#include <QComboBox>

namespace kv::ui {

QRect qtRect(const forms::Rect& place) {
    return {place.x, place.y, place.width, place.height};
}

Qt::Alignment qtAlignment(forms::Align align) {
    // Left maps to Qt::AlignLeft, and so does any value that is not one of the three enumerators,
    // because it falls through past the switch.
    switch (align) {
    case forms::Align::centre:
        return Qt::AlignHCenter;
    case forms::Align::right:
        return Qt::AlignRight;
    case forms::Align::left:
        break;
    }
    return Qt::AlignLeft;
}

void QtControl::setCaption(std::string_view text) {
    setQtCaption(fromLatin1(text));
}

void QtControl::setUnicodeCaption(std::string_view text) {
    setQtCaption(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void QtControl::setQtCaption(const QString& caption) {
    // Buttons and labels take the caption as their text. A combo box takes it as its edit text and
    // does not add an entry.
    if (auto* button = qobject_cast<QAbstractButton*>(&widget_))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(&widget_))
        label->setText(caption);
    else if (auto* box = qobject_cast<QComboBox*>(&widget_))
        box->setEditText(caption);
}

std::string QtControl::caption() const {
    QString caption;
    if (auto* button = qobject_cast<QAbstractButton*>(&widget_))
        caption = button->text();
    else if (auto* label = qobject_cast<QLabel*>(&widget_))
        caption = label->text();
    else if (auto* box = qobject_cast<QComboBox*>(&widget_))
        caption = box->currentText();
    // Characters that Latin-1 cannot hold are not kept as they were. A widget of any other kind
    // gives an empty string.
    return caption.toLatin1().toStdString();
}

void QtControl::setVisible(bool visible) {
    widget_.setVisible(visible);
}

bool QtControl::visible() const {
    // isHidden, not isVisible, is tested, so a control that was not hidden explicitly counts as
    // visible even while its window is not shown.
    return !widget_.isHidden();
}

void QtControl::setEnabled(bool enabled) {
    widget_.setEnabled(enabled);
}

bool QtControl::enabled() const {
    return widget_.isEnabled();
}

void QtControl::setColour(Colour colour) {
    if (auto* label = qobject_cast<FormLabel*>(&widget_))
        label->setBackgroundColour(colour);
    else if (auto* panel = dynamic_cast<FormPanel*>(&widget_))
        panel->setColour(colour);
}

void QtControl::setFontColour(Colour colour) {
    if (auto* label = qobject_cast<FormLabel*>(&widget_))
        label->setFontColour(colour);
}

void QtControl::setFont(const forms::Font& font) {
    widget_.setFont(formFont(font));
}

void QtControl::setAlignment(forms::Align align) {
    if (auto* label = qobject_cast<FormLabel*>(&widget_))
        label->setHorizontalAlignment(qtAlignment(align));
}

void QtControl::setFocus() {
    widget_.setFocus();
}

void QtControl::repaint() {
    widget_.repaint();
}

forms::Rect QtControl::place() const {
    // The geometry is relative to the parent widget, as setPlace takes it.
    const QRect geometry = widget_.geometry();
    return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

void QtControl::setPlace(forms::Rect place) {
    widget_.setGeometry(qtRect(place));
}

} // namespace kv::ui
