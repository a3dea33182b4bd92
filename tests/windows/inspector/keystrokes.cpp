#include "tests/windows/inspector/keystrokes.h"

#include "tests/windows/inspector/target_windows.h"

#include <cwctype>

namespace kv::inspector {
namespace {

constexpr LPARAM altDown = LPARAM{1} << 29;
constexpr LPARAM keyReleased = (LPARAM{1} << 30) | (LPARAM{1} << 31);

struct Key {
    UINT virtualKey = 0;
    bool alt = false;
};

Key keyNamed(const std::wstring& name) {
    if (name == L"tab")
        return {VK_TAB};
    if (name == L"enter")
        return {VK_RETURN};
    if (name == L"escape")
        return {VK_ESCAPE};
    if (name.size() == 5 && name.starts_with(L"alt+") && std::iswalpha(name[4]))
        return {static_cast<UINT>(std::towupper(name[4])), true};
    return {};
}

// Keys go where the keyboard is: the focused control, else the active window, of the
// thread that runs the process's windows.
HWND keyboardTarget(const std::wstring& processName) {
    for (HWND window : topLevelWindowsOf(processName)) {
        if (!IsWindowVisible(window))
            continue;
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread))
            return window;
        if (thread.hwndFocus)
            return thread.hwndFocus;
        return thread.hwndActive ? thread.hwndActive : window;
    }
    return nullptr;
}

} // namespace

// With Alt the system's key messages, as Windows sends them while Alt is held.
bool pressKey(const std::wstring& processName, const std::wstring& name) {
    const Key key = keyNamed(name);
    HWND target = keyboardTarget(processName);
    if (!key.virtualKey || !target)
        return false;
    const LPARAM pressed =
        1 | (static_cast<LPARAM>(MapVirtualKeyW(key.virtualKey, MAPVK_VK_TO_VSC)) << 16) |
        (key.alt ? altDown : 0);
    return PostMessageW(target, key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key.virtualKey, pressed) &&
           PostMessageW(target, key.alt ? WM_SYSKEYUP : WM_KEYUP, key.virtualKey,
                        pressed | keyReleased);
}

} // namespace kv::inspector
