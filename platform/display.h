#pragma once

namespace kv::platform {

enum class DisplayKind {
    none,      // neither DISPLAY nor WAYLAND_DISPLAY, and no Qt platform asked for
    offscreen, // QT_QPA_PLATFORM asks for offscreen or minimal rendering
    screen,
};

// Decided from the environment alone, before any window system object exists.
DisplayKind displayKind();

} // namespace kv::platform
