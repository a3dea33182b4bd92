#pragma once
// The folder where the station keeps its own files (daily logs, outboxes):
// $XDG_STATE_HOME/kestrovan, else ~/.local/state/kestrovan.
#include <string>

namespace kv {

std::string stateFolder();

} // namespace kv
