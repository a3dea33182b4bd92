#pragma once
// The product logo, drawn rather than loaded: the wing beside the word mark. The Qt
// windows show it; the build draws it into the Windows program's resources. Two sizes:
// the 204 x 67 picture and the 135 x 44 icon. The word mark needs a QGuiApplication.
#include <QImage>
#include <QSize>

namespace kv::ui {

inline constexpr QSize logoPictureSize(204, 67);
inline constexpr QSize logoIconSize(135, 44);

// The logo filling size, on a transparent ground (premultiplied ARGB).
QImage logoImage(QSize size);

} // namespace kv::ui
