#pragma once
// The modes of kestrovan that open no window: a refused command line, --help,
// --version, --list-ports and --headless. They are decided and run before any window
// system object exists, with no Qt in them.
#include <optional>

namespace kv {

// Runs the mode the command line asks for when it is one without a window and returns
// the process's exit status; nothing when the station or the windowed program is asked
// for.
std::optional<int> runWindowlessMode(int argc, char** argv);

} // namespace kv
