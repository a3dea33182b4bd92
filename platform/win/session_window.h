#pragma once
// The program's own hidden top-level window, for a process with no window of its own to
// hold the system (the console program): Windows asks top-level windows whether a session
// may end, and does not send the console's log-off and shutdown events to a program that
// uses USER32. The window refuses while the system is held, carries the hold's reason,
// and at a forced end stops the program as a console close does. It runs on a thread of
// its own, so a run that does not pump messages is still answered for.
#include <string>
#include <windows.h>

namespace kv::platform {

// Made on first use; null when it cannot be.
HWND sessionWindow();
// Sets (reason not null) or removes the window's shutdown block reason, on the window's
// own thread as the system requires; false when the system refused.
bool setSessionBlockReason(HWND window, const std::wstring* reason);

// Defined by the console: the program is asked to stop as Ctrl-C does, and given until
// it has finished (or the system's few seconds have passed).
void stopForSessionEnd();

} // namespace kv::platform
