#pragma once
// kestrovan-devsim --own-terminal: the simulator's own session takes the pseudo-terminal
// as its controlling terminal. A program that opens the updater's end without
// O_NOCTTY while it leads a session of its own would otherwise take it (Wine's
// wineserver does), and then gets a hang-up signal storm when the device unplugs.
#include <string>

namespace kv::sim {

// Starts a new session (unless the process leads one already), makes devicePath its
// controlling terminal and ignores the hang-up signal the session then receives when
// the device's end closes. False when the process cannot start a session (it leads a
// process group: a job of an interactive shell) or the terminal is taken.
bool takeControllingTerminal(const std::string& devicePath);

} // namespace kv::sim
