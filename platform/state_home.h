#pragma once
// The user's folder for state a program keeps between runs (the station's daily logs):
// POSIX ${XDG_STATE_HOME:-$HOME/.local/state}, Windows %LOCALAPPDATA%; "." when the
// environment names none.
#include <string>

namespace kv::platform {

std::string stateHome();

} // namespace kv::platform
