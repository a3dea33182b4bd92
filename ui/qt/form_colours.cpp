/*
 * Button face follows the current application palette; every other value gives red from its low
 * byte, then green, then blue.
 */
#include "ui/form_colours.h"

#include <QGuiApplication>
#include <QPalette>

namespace kv::ui {

QColor qtColour(Colour colour) {
    if (colour == colourBtnFace)
        return QGuiApplication::palette().color(QPalette::Button);
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

} // namespace kv::ui
