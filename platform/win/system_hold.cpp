/*
 * Keeps the system from sleeping while held and, once a window is given, shows the hold's reason
 * against shutdown. The state sits in file-level variables, so the window may be set before or
 * after the hold.
 */
#include "platform/system_hold.h"

#include "platform/win/wide_text.h"

#include <windows.h>

namespace kv::platform {
namespace {

bool held = false;
HWND holdWindow = nullptr;
std::wstring reason;

// Runs after either the hold or the window changes, and acts only when both exist.
void showReason() {
    if (holdWindow && held)
        ShutdownBlockReasonCreate(holdWindow, reason.c_str());
}

} // namespace

HoldResult holdSystem(std::string_view why) {
    reason = wideOf(why);
    if (!held)
        SetThreadExecutionState(ES_SYSTEM_REQUIRED | ES_CONTINUOUS);
    held = true;
    showReason();
    return {};
}

void releaseSystem() {
    if (!held)
        return;
    held = false;
    SetThreadExecutionState(ES_CONTINUOUS);
    if (holdWindow)
        ShutdownBlockReasonDestroy(holdWindow);
}

bool systemHeld() {
    return held;
}

void setHoldWindow(std::uintptr_t window) {
    if (holdWindow && held)
        ShutdownBlockReasonDestroy(holdWindow);
    holdWindow = reinterpret_cast<HWND>(window);
    showReason();
}

} // namespace kv::platform
