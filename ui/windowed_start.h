#pragma once
// The one function through which the program's entry starts the windowed program. The
// windows define it (ui/windowed_start.cpp); a build without windows links a stand-in
// of its own. No window system type appears here.

namespace kv {

// The single-instance guard, the display check, the edition decision, the windows and
// the message loop; the process's exit status.
int startWindowedProgram(int& argc, char** argv);

// Whether startWindowedProgram opens the station's window for --station.
bool windowedProgramShowsStation();

} // namespace kv
