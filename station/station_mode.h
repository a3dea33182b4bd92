#pragma once
// kestrovan --station, asked by the entry point after the modes without a window: the
// terminal view runs here; with a screen the windowed start shows the station window.
#include <optional>

namespace kv {

// Runs the station with the terminal view when the command line asks for the station
// and no window can or should be shown, and returns its exit status; nothing otherwise.
// The command line must already be set (runWindowlessMode does so).
std::optional<int> runStationMode();

} // namespace kv
