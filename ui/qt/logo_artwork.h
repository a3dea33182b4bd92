#pragma once
// The product logo, drawn here rather than loaded: a wing of three swept strokes beside
// the word mark. Two forms: the 204 x 67 picture and the 135 x 44 icon.
#include <QPixmap>

namespace kv::ui {

QPixmap logoPicture();
QPixmap logoIcon();

} // namespace kv::ui
