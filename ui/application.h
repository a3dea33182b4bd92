#pragma once
// The windowed program: the application object, its message box and event hooks, the
// windows in their creation order, and the message loop.
#include "app/edition.h"

#include <string>

namespace kv {

// The name of the windowed program's single-instance guard.
inline constexpr const char* windowGuardName = "KESTROVAN.MUTEX";

// Creates the windows for edition and runs the message loop; the process's exit code.
// Without a real screen (the offscreen platform) message boxes print to standard error.
// An exception while the windows are created (the UDP listener's start included) is
// shown with the exception display and ends the program with exit code 1. holdsGuard:
// this process holds the single-instance guard, so packages opened later are handed to
// its window.
int runWindowedProgram(int& argc, char** argv, Edition edition, bool boxesOnScreen,
                       bool holdsGuard);

// The second instance's "Already in progress" box, shown on the display when there is
// one; returns the exit code.
int reportAlreadyRunning(int& argc, char** argv, bool withDisplay);

// A box shown before any window of this process exists (a station that cannot start),
// on the display when there is one, else on standard error.
void showBoxWithoutWindows(int& argc, char** argv, bool withDisplay, const std::string& text);

} // namespace kv
