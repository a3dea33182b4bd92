#include "platform/display.h"

#include <cstdlib>
#include <string_view>

namespace kv::platform {

// Windows always has a desktop to show windows on; only Qt's own platforms without one
// are told apart.
DisplayKind displayKind() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string_view name(platform ? platform : "");
    if (name.starts_with("offscreen") || name.starts_with("minimal"))
        return DisplayKind::offscreen;
    return DisplayKind::screen;
}

} // namespace kv::platform
