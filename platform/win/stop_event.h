#pragma once
// The polite stop a parent asks of a child on Windows, which needs no console shared
// between them: a manual-reset event named after the child's process id, made by
// whichever of the two opens it first. The parent makes it before the child runs, so
// a request made at once is not lost.
#include <windows.h>

namespace kv::platform {

// "Local\kestrovan-stop-<processId>"; null when it cannot be made.
HANDLE openStopEvent(DWORD processId);

} // namespace kv::platform
