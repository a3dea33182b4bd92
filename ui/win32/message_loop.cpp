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

std::vector<HWND>& formWindows() {
    static std::vector<HWND> windows;
    return windows;
}

// The dialog manager tabs in z-order, where a form's later control lies above an earlier
// one; the window itself knows its creation order, so Tab asks it as a dialog is asked.
bool tabbed(HWND window, const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB)
        return false;
    if (message.hwnd != window && !IsChild(window, message.hwnd))
        return false;
    SendMessageW(window, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, FALSE);
    return true;
}

void dispatch(MSG& message) {
    for (HWND window : formWindows()) {
        if (IsWindowVisible(window) &&
            (tabbed(window, message) || IsDialogMessageW(window, &message)))
            return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

void addFormWindow(HWND window) {
    formWindows().push_back(window);
}

void removeFormWindow(HWND window) {
    std::erase(formWindows(), window);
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
