#include "tests/windows/inspector/timed_press.h"

#include "tests/windows/inspector/survey.h"
#include "tests/windows/inspector/target_windows.h"

// After windows.h, which target_windows.h includes.
#include <commctrl.h>
#include <cstdio>
#include <functional>

namespace kv::inspector {
namespace {

constexpr DWORD pollMs = 5;

bool usable(HWND control) {
    return IsWindowVisible(control) && IsWindowEnabled(control);
}

// Polls every pollMs until condition holds or timeoutMs pass. Visibility and the enabled
// state are read without a message to the inspected window, so the polling never makes
// the program under measurement serve the inspector; each read is still a request to the
// wineserver, which serves the program's serial port too, so the polling stays sparse.
bool pollUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(pollMs);
    }
    return true;
}

HWND visibleButton(const std::wstring& processName, const std::wstring& caption, HWND& owner) {
    for (HWND window : topLevelWindowsOf(processName)) {
        if (!IsWindowVisible(window))
            continue;
        for (HWND control : controlsOf(window)) {
            if (IsWindowVisible(control) && classOf(control) == L"Button" &&
                textOf(control) == caption) {
                owner = window;
                return control;
            }
        }
    }
    return nullptr;
}

} // namespace

bool timedPress(const std::wstring& processName, const std::wstring& caption) {
    HWND owner = nullptr;
    HWND button = nullptr;
    if (!pollUntil([&] { return (button = visibleButton(processName, caption, owner)); }, 30000))
        return false;
    if (!PostMessageW(button, BM_CLICK, 0, 0) || !pollUntil([&] { return !usable(button); }, 10000))
        return false;
    std::puts("started");
    std::fflush(stdout);
    if (!pollUntil([&] { return usable(button); }, 600000))
        return false;
    std::printf("ended %s\n", statusPanelsOfWindow(owner).dump().c_str());
    std::fflush(stdout);
    return true;
}

} // namespace kv::inspector
