/*
 * Runs a hidden top-level window on a detached thread of its own. sessionWindow starts it once and
 * waits on an event until the window exists or has failed. setSessionBlockReason sends the reason
 * across with SendMessageW, so ShutdownBlockReasonCreate and ShutdownBlockReasonDestroy run on the
 * window's thread. The procedure answers end-of-session queries from systemHeld and calls
 * stopForSessionEnd once the session really ends.
 */
#include "platform/win/session_window.h"

#include "platform/system_hold.h"

#include <thread>

namespace kv::platform {
namespace {

// lParam: the reason, or 0 to remove it; answers whether the system took it.
constexpr UINT setReasonMessage = WM_APP + 1;
constexpr wchar_t windowClass[] = L"KestrovanSession";

LRESULT CALLBACK sessionProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_QUERYENDSESSION:
        // FALSE refuses the end of the session for as long as the system is held.
        return systemHeld() ? FALSE : TRUE;
    case WM_ENDSESSION:
        // A zero wParam means the end was cancelled, so the program is stopped only when w is
        // nonzero.
        if (w)
            stopForSessionEnd();
        return 0;
    case setReasonMessage:
        // l points at the caller's text, which lives on because SendMessageW waits until this
        // handler returns.
        return l ? ShutdownBlockReasonCreate(window, reinterpret_cast<LPCWSTR>(l))
                 : ShutdownBlockReasonDestroy(window);
    default:
        return DefWindowProcW(window, message, w, l);
    }
}

// The window's thread: lives as long as the process.
void serveSessionWindow(HWND* made, HANDLE ready) {
    WNDCLASSW type{};
    type.lpfnWndProc = &sessionProcedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = windowClass;
    RegisterClassW(&type);
    // Top-level and never shown: a message-only window gets no session messages.
    *made = CreateWindowExW(0, windowClass, L"Kestrovan", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                            nullptr, type.hInstance, nullptr);
    // The event is set even when creation failed, so startSessionWindow never waits forever.
    SetEvent(ready);
    if (!*made)
        return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

HWND startSessionWindow() {
    HWND made = nullptr;
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ready)
        return nullptr;
    // The thread is detached; it pumps messages until GetMessageW returns 0 or less.
    std::thread(serveSessionWindow, &made, ready).detach();
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
    return made;
}

} // namespace

HWND sessionWindow() {
    // A function-local static is started once and its initialisation is thread-safe; every later
    // call gets the same handle, a null one included.
    static const HWND window = startSessionWindow();
    return window;
}

bool setSessionBlockReason(HWND window, const std::wstring* reason) {
    return SendMessageW(window, setReasonMessage, 0,
                        reason ? reinterpret_cast<LPARAM>(reason->c_str()) : 0) != 0;
}

} // namespace kv::platform
