#pragma once
// The product logo (ui/logo_picture.h) as the Qt windows' pixmaps: the 204 x 67 picture
// and the 135 x 44 icon.
#include <QPixmap>

namespace kv::ui {

QPixmap logoPicture();
QPixmap logoIcon();

} // namespace kv::ui
