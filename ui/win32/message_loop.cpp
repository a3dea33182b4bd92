#include "ui/win32/message_loop.h"

#include <algorithm>
#include <vector>

namespace kv::ui::win32 {
namespace {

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
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        dispatch(message);
    return static_cast<int>(message.wParam);
}

void processPendingMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        dispatch(message);
    }
}

} // namespace kv::ui::win32
