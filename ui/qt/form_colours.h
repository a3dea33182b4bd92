#pragma once
// The one place where the engine's colour values (0x00BBGGRR, and the button-face
// reference) become Qt colours.
#include "engine/status_view.h"

#include <QColor>

namespace kv::ui {

// colourBtnFace is the palette's button colour; any other value is read as 0x00BBGGRR.
QColor qtColour(Colour colour);

} // namespace kv::ui
