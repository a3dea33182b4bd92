/*
 * Renders the shared logo image at the picture size and at the icon size, and converts each to a
 * pixmap.
 */
#include "ui/qt/logo_artwork.h"

#include "ui/logo_picture.h"

namespace kv::ui {

QPixmap logoPicture() {
    return QPixmap::fromImage(logoImage(logoPictureSize));
}

QPixmap logoIcon() {
    return QPixmap::fromImage(logoImage(logoIconSize));
}

} // namespace kv::ui
