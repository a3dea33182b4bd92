/*
 * Classifies the session's display from the environment. A Qt platform starting with offscreen or
 * minimal counts as offscreen. Otherwise a non-empty X11 or Wayland display variable means a
 * screen, and anything else means none.
 */
#include "platform/display.h"

#include <cstdlib>
#include <string_view>

namespace kv::platform {

DisplayKind displayKind() {
    if (const char* platform = std::getenv("QT_QPA_PLATFORM")) {
        const std::string_view name(platform);
        if (name.starts_with("offscreen") || name.starts_with("minimal"))
            return DisplayKind::offscreen;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland) ? DisplayKind::screen : DisplayKind::none;
}

} // namespace kv::platform
