#include "platform/system_hold.h"

#include "platform/win/session_window.h"
#include "platform/win/system_error.h"
#include "platform/win/wide_text.h"

#include <atomic>
#include <windows.h>

namespace kv::platform {
namespace {

// Read by the session window's own thread.
std::atomic<bool> held{false};
HWND holdWindow = nullptr;
std::wstring reason;

// The window that carries the reason: the program's main window, or without one its own
// hidden window, which also answers the session's end for it.
bool showReason() {
    if (!held)
        return true;
    if (holdWindow)
        return ShutdownBlockReasonCreate(holdWindow, reason.c_str()) != FALSE;
    const HWND own = sessionWindow();
    return own && setSessionBlockReason(own, &reason);
}

void hideReason() {
    if (holdWindow)
        ShutdownBlockReasonDestroy(holdWindow);
    else if (const HWND own = sessionWindow())
        setSessionBlockReason(own, nullptr);
}

HoldResult unavailable(const std::string& what) {
    return {HoldStatus::unavailable, what + ": " + systemMessageOf(GetLastError())};
}

} // namespace

// The longest reason the system shows, its end included.
static_assert(MAX_STR_BLOCKREASON == maxHoldReasonLength + 1);

HoldResult holdSystem(std::string_view why) {
    reason = wideOf(why);
    HoldResult result;
    if (!held && !SetThreadExecutionState(ES_SYSTEM_REQUIRED | ES_CONTINUOUS))
        result = unavailable("the system cannot be kept awake");
    // A window that refuses the session's end holds even when the reason cannot be shown.
    held = true;
    if (!showReason() && result.status == HoldStatus::held)
        result = unavailable("the reason cannot be shown at shutdown");
    return result;
}

void releaseSystem() {
    if (!held)
        return;
    held = false;
    SetThreadExecutionState(ES_CONTINUOUS);
    hideReason();
}

bool systemHeld() {
    return held;
}

void setHoldWindow(std::uintptr_t window) {
    if (held)
        hideReason();
    holdWindow = reinterpret_cast<HWND>(window);
    showReason();
}

} // namespace kv::platform
