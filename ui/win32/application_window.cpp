#include "ui/win32/application_window.h"

#include "platform/system_hold.h"

#include <stdexcept>

namespace kv::ui::win32 {
namespace {

constexpr wchar_t applicationClass[] = L"KestrovanApplication";
// Posted to itself: the window the task bar activated hands the activation on once the
// system has finished activating it.
constexpr UINT activateFormWindowMessage = WM_APP + 1;

void registerApplicationClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSW kind{};
        kind.lpfnWndProc = procedure;
        kind.hInstance = GetModuleHandleW(nullptr);
        kind.hIcon = LoadIconW(kind.hInstance, MAKEINTRESOURCEW(1));
        kind.lpszClassName = applicationClass;
        return RegisterClassW(&kind) != 0;
    }();
    (void)registered;
}

bool isApplicationWindow(HWND window) {
    wchar_t kind[64]{};
    return GetClassNameW(window, kind, 64) > 0 && std::wstring_view(kind) == applicationClass;
}

// The first window of the chain of owners. GetAncestor would stop at an owned window
// that is not a popup, as the main window is.
HWND firstOwnerOf(HWND window) {
    for (HWND owner = GetWindow(window, GW_OWNER); owner; owner = GetWindow(window, GW_OWNER))
        window = owner;
    return window;
}

} // namespace

// A popup, unlike an overlapped window, may have no size at all; the caption and the
// system menu give the task bar's button its text and its Minimise and Close.
ApplicationWindow::ApplicationWindow() {
    registerApplicationClass(&ApplicationWindow::procedure);
    handle_ = CreateWindowExW(0, applicationClass, L"",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                              0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!handle_)
        throw std::runtime_error("The application window cannot be created");
}

ApplicationWindow::~ApplicationWindow() {
    if (IsWindow(handle_)) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

LRESULT CALLBACK ApplicationWindow::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* creating = static_cast<ApplicationWindow*>(
            reinterpret_cast<const CREATESTRUCTW*>(l)->lpCreateParams);
        creating->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    }
    auto* self = reinterpret_cast<ApplicationWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, w, l);
    return self->handle(message, w, l);
}

LRESULT ApplicationWindow::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_SYSCOMMAND:
        if ((w & 0xFFF0) == SC_MINIMIZE) {
            minimise();
            return 0;
        }
        if ((w & 0xFFF0) == SC_RESTORE && IsIconic(handle_)) {
            restore();
            return 0;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(w) != WA_INACTIVE && !IsIconic(handle_))
            PostMessageW(handle_, activateFormWindowMessage, 0, 0);
        return 0;
    case activateFormWindowMessage:
        if (GetActiveWindow() == handle_)
            activateFormWindow();
        return 0;
    case WM_QUERYENDSESSION:
        return platform::systemHeld() ? FALSE : TRUE;
    case WM_CLOSE:
        if (main_)
            PostMessageW(main_, WM_CLOSE, 0, 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, w, l);
}

// The form windows are owned windows, which the system leaves on the screen when their
// owner is minimised; they are hidden here and come back with the button.
void ApplicationWindow::minimise() {
    if (IsIconic(handle_))
        return;
    hidden_.clear();
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM into) -> BOOL {
            auto* self = reinterpret_cast<ApplicationWindow*>(into);
            if (window != self->handle_ && IsWindowVisible(window) &&
                firstOwnerOf(window) == self->handle_)
                self->hidden_.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
    for (HWND window : hidden_)
        ShowWindow(window, SW_HIDE);
    DefWindowProcW(handle_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void ApplicationWindow::restore() {
    DefWindowProcW(handle_, WM_SYSCOMMAND, SC_RESTORE, 0);
    for (HWND window : hidden_) {
        if (IsWindow(window))
            ShowWindow(window, SW_SHOWNA);
    }
    hidden_.clear();
    activateFormWindow();
}

// The window the user worked in last, if it can still take the keyboard: a dialog of the
// main window's, else the main window.
void ApplicationWindow::activateFormWindow() {
    if (!main_ || !IsWindowVisible(main_))
        return;
    HWND last = GetLastActivePopup(main_);
    if (!last || !IsWindowVisible(last) || !IsWindowEnabled(last))
        last = main_;
    SetForegroundWindow(last);
}

HWND applicationWindowOf(HWND window) {
    HWND root = firstOwnerOf(window);
    return root && root != window && isApplicationWindow(root) ? root : nullptr;
}

} // namespace kv::ui::win32
