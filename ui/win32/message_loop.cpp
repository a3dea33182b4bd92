#include "ui/win32/message_loop.h"

#include "ui/win32/held_values.h"

#include <algorithm>
#include <vector>

namespace kv::ui::win32 {
namespace {

// During an update the windows are painted at most this often: each paint costs the
// engine's thread time (under Wine a round trip to the X server as well), and a progress
// bar moved five times a second looks as live as one moved per frame.
constexpr ULONGLONG paintPaceMs = 200;

std::vector<HWND>& modelessWindows() {
    static std::vector<HWND> windows;
    return windows;
}

void dispatch(MSG& message) {
    for (HWND window : modelessWindows()) {
        if (IsWindowVisible(window) && IsDialogMessageW(window, &message))
            return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

void addModelessWindow(HWND window) {
    modelessWindows().push_back(window);
}

void removeModelessWindow(HWND window) {
    std::erase(modelessWindows(), window);
}

int runMessageLoop() {
    MSG message{};
    for (;;) {
        // Idle from here on, maybe after an update: its last values are shown.
        showHeldValues();
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        dispatch(message);
    }
    return static_cast<int>(message.wParam);
}

void processPendingMessages() {
    static ULONGLONG paintedAtMs = 0;
    UINT taken = PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    if (const ULONGLONG now = GetTickCount64(); now - paintedAtMs >= paintPaceMs) {
        taken |= PM_QS_PAINT;
        paintedAtMs = now;
        showHeldValues();
    }
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, taken)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        dispatch(message);
    }
}

} // namespace kv::ui::win32
