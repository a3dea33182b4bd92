#include "tests/windows/inspector/actions.h"

#include "tests/windows/inspector/target_windows.h"

#include <functional>
#include <string>

namespace kv::inspector {
namespace {

// The first visible control of a visible top-level window of the process that match
// accepts.
HWND findControl(const std::wstring& processName, const std::function<bool(HWND)>& match) {
    for (HWND window : topLevelWindowsOf(processName)) {
        if (!IsWindowVisible(window))
            continue;
        for (HWND control : controlsOf(window)) {
            if (IsWindowVisible(control) && match(control))
                return control;
        }
    }
    return nullptr;
}

// A menu caption as shown: without the ampersands that mark a mnemonic.
std::wstring shownCaption(const std::wstring& caption) {
    std::wstring shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// Posted to the visible top-level window of that caption.
bool postToWindow(const std::wstring& processName, const std::wstring& caption, UINT message,
                  WPARAM w) {
    for (HWND window : topLevelWindowsOf(processName)) {
        if (IsWindowVisible(window) && textOf(window) == caption)
            return PostMessageW(window, message, w, 0);
    }
    return false;
}

} // namespace

bool clickButton(const std::wstring& processName, const std::wstring& caption) {
    HWND button = findControl(processName, [&](HWND control) {
        const std::wstring text = textOf(control);
        return classOf(control) == L"Button" && (text == caption || shownCaption(text) == caption);
    });
    return button && PostMessageW(button, BM_CLICK, 0, 0);
}

// Another process's menus cannot be read everywhere, so the item is named by its place
// on the menu bar, and picked with the keyboard as a user does: F10's menu mode on the
// first item, right arrows to the item, Enter.
bool pickMenuItem(const std::wstring& processName, const std::wstring& position) {
    const int steps = std::stoi(position);
    for (HWND window : topLevelWindowsOf(processName)) {
        if (!IsWindowVisible(window) || !GetMenu(window))
            continue;
        PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
        for (int i = 0; i < steps; ++i)
            PostMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
        return PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    }
    return false;
}

bool doubleClickControl(const std::wstring& processName, const std::wstring& text) {
    HWND target = findControl(processName, [&](HWND control) { return textOf(control) == text; });
    if (!target)
        return false;
    RECT client{};
    GetClientRect(target, &client);
    const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
    return PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, middle) &&
           PostMessageW(target, WM_LBUTTONUP, 0, middle) &&
           PostMessageW(target, WM_LBUTTONDBLCLK, MK_LBUTTON, middle) &&
           PostMessageW(target, WM_LBUTTONUP, 0, middle);
}

// Selects the item and tells the list's parent, as a click on the item does; in a list
// box or a drop-down box.
bool pickListItem(const std::wstring& processName, const std::wstring& item) {
    const LPARAM wanted = reinterpret_cast<LPARAM>(item.c_str());
    const auto itemIn = [&](HWND control) -> LRESULT {
        const std::wstring kind = classOf(control);
        if (kind == L"ListBox")
            return ask(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), wanted);
        if (kind == L"ComboBox")
            return ask(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), wanted);
        return -1;
    };
    HWND list = findControl(processName, [&](HWND control) { return itemIn(control) >= 0; });
    if (!list)
        return false;
    const bool combo = classOf(list) == L"ComboBox";
    ask(list, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(itemIn(list)), 0);
    return PostMessageW(GetParent(list), WM_COMMAND,
                        MAKEWPARAM(GetDlgCtrlID(list), combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(list));
}

bool closeWindow(const std::wstring& processName, const std::wstring& caption) {
    return postToWindow(processName, caption, WM_CLOSE, 0);
}

// As a click on a window's caption brings it in front.
bool activateWindow(const std::wstring& processName, const std::wstring& caption) {
    for (HWND window : topLevelWindowsOf(processName)) {
        if (IsWindowVisible(window) && textOf(window) == caption)
            return SetForegroundWindow(window) != FALSE;
    }
    return false;
}

// As the task bar or a caption's button minimises or restores a window.
bool minimiseWindow(const std::wstring& processName, const std::wstring& caption) {
    return postToWindow(processName, caption, WM_SYSCOMMAND, SC_MINIMIZE);
}

bool restoreWindow(const std::wstring& processName, const std::wstring& caption) {
    return postToWindow(processName, caption, WM_SYSCOMMAND, SC_RESTORE);
}

// As the system asks before a log-off: sent, since the answer is the point.
bool refusesSessionEnd(const std::wstring& processName, const std::wstring& caption) {
    constexpr UINT answerWaitMs = 10000;
    for (HWND window : topLevelWindowsOf(processName)) {
        if (!IsWindowVisible(window) || textOf(window) != caption)
            continue;
        DWORD_PTR answer = TRUE;
        return SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                   answerWaitMs, &answer) != 0 &&
               answer == FALSE;
    }
    return false;
}

// As the system ends a session that a program refused: the window has until it returns.
bool endSession(const std::wstring& processName, const std::wstring& caption) {
    constexpr UINT endWaitMs = 20000;
    for (HWND window : topLevelWindowsOf(processName)) {
        if (!IsWindowVisible(window) || textOf(window) != caption)
            continue;
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_CRITICAL, SMTO_NORMAL,
                                   endWaitMs, &ignored) != 0;
    }
    return false;
}

} // namespace kv::inspector
