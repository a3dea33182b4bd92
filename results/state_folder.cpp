#include "results/state_folder.h"

#include <cstdlib>

namespace kv {

std::string stateFolder() {
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/state";
    else
        base = ".";
    return base + "/kestrovan";
}

} // namespace kv
