#pragma once
// The user's configuration folder: ${XDG_CONFIG_HOME:-$HOME/.config}.
#include <string>

namespace kv::platform {

std::string configHome();

} // namespace kv::platform
