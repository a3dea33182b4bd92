#pragma once

namespace kv::platform {

// False when neither DISPLAY nor WAYLAND_DISPLAY is set, or QT_QPA_PLATFORM asks for
// the offscreen or minimal platform. Decided from the environment alone, before any
// window system object exists.
bool hasDisplay();

} // namespace kv::platform
