#pragma once
// The folder where the station keeps its own files (daily logs, outboxes):
// kestrovan in the user's state folder (platform/state_home.h).
#include <string>

namespace kv {

std::string stateFolder();

} // namespace kv
