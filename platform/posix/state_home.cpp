/*
 * Picks the folder for state: XDG_STATE_HOME only when it is an absolute path, else
 * $HOME/.local/state, else the working folder.
 */
#include "platform/state_home.h"

#include <cstdlib>

namespace kv::platform {

std::string stateHome() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return state;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/state";
    return ".";
}

} // namespace kv::platform
