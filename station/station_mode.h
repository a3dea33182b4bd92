#pragma once
// kestrovan --station, asked by the entry point after the modes without a window: the
// terminal view runs here; with a screen the windowed start shows the station window.
#include <optional>
#include <string>

namespace kv {

// Runs the station with the terminal view when the command line asks for the station
// and no window can or should be shown (stationWindow false: the windowed start has no
// station window, as in a build without windows), and returns its exit status; nothing
// otherwise. The command line must already be set (runWindowlessMode does so). title is
// the program's build title, which its worker program must say too.
std::optional<int> runStationMode(bool stationWindow, const std::string& title);

} // namespace kv
