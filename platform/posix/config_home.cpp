/*
 * Finds the user's configuration folder, preferring a non-empty XDG_CONFIG_HOME.
 */
#include "platform/config_home.h"

#include <cstdlib>

namespace kv::platform {

std::string configHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return xdg;
    const char* home = std::getenv("HOME");
    // Without HOME this yields the absolute path /.config.
    return std::string(home ? home : "") + "/.config";
}

} // namespace kv::platform
