#pragma once
// kestrovan.exe --station: the station's form drawn with Win32 controls, its supervisor
// driven from the message loop.
#include "app/program_options.h"

namespace kv::ui::win32 {

// The station's checks, then its window until the station has ended and the window is
// closed; the exit status.
int runStationWindow(const ProgramOptions& options);

} // namespace kv::ui::win32
