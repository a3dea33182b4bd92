#include "ui/win32/form_window.h"

#include "firmware_package/package_format.h"
#include "platform/system_hold.h"
#include "platform/win/wide_text.h"
#include "ui/exception_display.h"
#include "ui/win32/application_window.h"
#include "ui/win32/hand_over.h"
#include "ui/win32/held_values.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/native_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <shellapi.h>

namespace kv::ui::win32 {
namespace {

constexpr wchar_t windowClass[] = L"KestrovanForm";
constexpr int firstControlId = 100;
constexpr int firstMenuId = 1000;
constexpr UINT handedFileMessage = WM_APP + 38;

void registerWindowClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSW kind{};
        kind.lpfnWndProc = procedure;
        kind.hInstance = GetModuleHandleW(nullptr);
        kind.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        kind.hIcon = LoadIconW(kind.hInstance, MAKEINTRESOURCEW(1));
        kind.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        kind.lpszClassName = windowClass;
        return RegisterClassW(&kind) != 0;
    }();
    (void)registered;
}

// The window's dots per inch where the system says it per window (Windows 10 on), else
// the screen's.
int dpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    const auto dpiForWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (dpiForWindow) {
        const UINT dpi = dpiForWindow(window);
        if (dpi > 0)
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

DWORD styleOf(const forms::FormDescription& description) {
    if (description.border == forms::Border::dialog)
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN |
           (description.maximiseBox ? WS_MAXIMIZEBOX : 0);
}

DWORD extendedStyleOf(const forms::FormDescription& description) {
    return description.border == forms::Border::dialog ? WS_EX_DLGMODALFRAME : 0;
}

} // namespace

FormWindow::FormWindow(const forms::FormDescription& description, bool mainWindow, HWND owner)
    : description_(description), mainWindow_(mainWindow), owner_(owner) {
    registerWindowClass(&FormWindow::procedure);
    const forms::Point place =
        description.place.value_or(forms::Point{CW_USEDEFAULT, CW_USEDEFAULT});
    handle_ = CreateWindowExW(extendedStyleOf(description), windowClass,
                              wideOfLatin1(description.caption).c_str(), styleOf(description),
                              place.x, place.y, description.client.width, description.client.height,
                              owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!handle_)
        throw std::runtime_error("The window " + std::string(description.name) +
                                 " cannot be created");
    dpi_ = dpiOf(handle_);
    if (mainWindow_)
        mainHandle_ = handle_;
    buildMenu();
    RECT frame{0, 0, MulDiv(description.client.width, dpi_, 96),
               MulDiv(description.client.height, dpi_, 96)};
    AdjustWindowRectEx(&frame, styleOf(description), GetMenu(handle_) != nullptr,
                       extendedStyleOf(description));
    frame_ = {frame.right - frame.left, frame.bottom - frame.top};
    SetWindowPos(handle_, nullptr, 0, 0, frame_.cx, frame_.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    buildControls();
    // The edition windows, which have a menu bar, take a package dropped on them.
    if (!description.menu.empty())
        DragAcceptFiles(handle_, TRUE);
    if (mainWindow_ && !description.menu.empty())
        takeHandedFiles(handle_);
    addFormWindow(handle_);
}

FormWindow::~FormWindow() {
    if (mainHandle_ == handle_)
        mainHandle_ = nullptr;
    removeFormWindow(handle_);
    if (IsWindow(handle_)) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

void FormWindow::buildMenu() {
    if (description_.menu.empty())
        return;
    HMENU bar = CreateMenu();
    for (std::size_t i = 0; i < description_.menu.size(); ++i)
        AppendMenuW(bar, MF_STRING, firstMenuId + i,
                    wideOfLatin1(description_.menu[i].caption).c_str());
    SetMenu(handle_, bar);
}

void FormWindow::buildControls() {
    for (std::size_t i = 0; i < description_.controls.size(); ++i) {
        const forms::ControlDescription& described = description_.controls[i];
        NativeControl* holder = described.parent.empty() ? nullptr : &find(described.parent);
        controls_.push_back(std::make_unique<NativeControl>(
            described, handle_, firstControlId + static_cast<int>(i),
            holder ? holder->innerOrigin() : forms::Point{}, description_.font, dpi_));
        if (holder)
            holder->hold(*controls_.back());
    }
}

LRESULT CALLBACK FormWindow::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* creating =
            static_cast<FormWindow*>(reinterpret_cast<const CREATESTRUCTW*>(l)->lpCreateParams);
        creating->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, w, l);
    // An exception never leaves a window procedure: it is shown, and the program goes on.
    try {
        return self->handle(message, w, l);
    } catch (...) {
        ui::showException(std::current_exception());
    }
    return 0;
}

LRESULT FormWindow::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_COMMAND:
        command(LOWORD(w), HIWORD(w));
        return 0;
    case WM_CTLCOLORSTATIC:
        if (NativeControl* control = byHandle(reinterpret_cast<HWND>(l)))
            return reinterpret_cast<LRESULT>(control->paintColours(reinterpret_cast<HDC>(w)));
        break;
    case WM_NOTIFY:
        if (const auto* header = reinterpret_cast<const NMHDR*>(l); header->code == NM_CUSTOMDRAW) {
            if (NativeControl* control = byHandle(header->hwndFrom))
                return control->customDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(l));
        }
        break;
    case WM_DRAWITEM:
        if (NativeControl* control =
                byHandle(reinterpret_cast<const DRAWITEMSTRUCT*>(l)->hwndItem)) {
            control->draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
            return TRUE;
        }
        break;
    // The program minimises as a whole, to its one task-bar button.
    case WM_SYSCOMMAND:
        if ((w & 0xFFF0) == SC_MINIMIZE) {
            if (HWND application = applicationWindowOf(handle_)) {
                SendMessageW(application, WM_SYSCOMMAND, SC_MINIMIZE, 0);
                return 0;
            }
        }
        break;
    case WM_GETMINMAXINFO:
        keepFrameSize(*reinterpret_cast<MINMAXINFO*>(l));
        return 0;
    case WM_NEXTDLGCTL:
        if (LOWORD(l))
            SetFocus(reinterpret_cast<HWND>(w));
        else
            moveFocus(w != 0);
        return 0;
    case DM_GETDEFID:
        return defaultButtonId();
    case WM_ACTIVATE:
        if (LOWORD(w) == WA_INACTIVE) {
            if (NativeControl* focused = focusHolder())
                lastFocus_ = focused->handle();
        }
        break;
    // Activation, or a focused control hidden, leaves the keyboard with the window itself.
    case WM_SETFOCUS:
        restoreFocus();
        return 0;
    case WM_DPICHANGED:
        changeDpi(HIWORD(w), *reinterpret_cast<const RECT*>(l));
        return 0;
    case WM_DROPFILES:
        dropFiles(reinterpret_cast<HDROP>(w));
        return 0;
    // Taken at once, opened once the sender has its answer: a refusal's box must not
    // hold the second start.
    case WM_COPYDATA:
        if (auto path = handedFileOf(l)) {
            handedFiles_.push_back(std::move(*path));
            PostMessageW(handle_, handedFileMessage, 0, 0);
            return TRUE;
        }
        return FALSE;
    case handedFileMessage:
        openHandedFiles();
        return 0;
    case WM_QUERYENDSESSION:
        return platform::systemHeld() ? FALSE : TRUE;
    case WM_ENDSESSION:
        // The process ends once this returns: what the runs have shown is recorded first.
        if (w && mainWindow_ && sessionEnd_)
            sessionEnd_();
        return 0;
    case WM_CLOSE:
        close();
        return 0;
    case WM_DESTROY:
        if (mainWindow_)
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, w, l);
}

void FormWindow::command(int id, int code) {
    if (!events_)
        return;
    if (id == IDCANCEL) {
        cancel();
        return;
    }
    if (id >= firstMenuId &&
        static_cast<std::size_t>(id - firstMenuId) < description_.menu.size()) {
        events_->click(description_.menu[id - firstMenuId].name);
        return;
    }
    const auto index = static_cast<std::size_t>(id - firstControlId);
    if (id < firstControlId || index >= controls_.size())
        return;
    const forms::ControlDescription& described = controls_[index]->description();
    if (described.kind == forms::ControlKind::button && code == BN_CLICKED)
        events_->click(described.name);
    else if (code == STN_DBLCLK && (described.kind == forms::ControlKind::label ||
                                    described.kind == forms::ControlKind::image))
        events_->doubleClick(described.name);
}

// The window went to a screen of another dpi: it takes the frame Windows suggests there,
// and its controls are placed and their fonts made anew from the form's 96-dpi lengths.
void FormWindow::changeDpi(int dpi, const RECT& suggested) {
    dpi_ = dpi;
    frame_ = {suggested.right - suggested.left, suggested.bottom - suggested.top};
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& control : controls_)
        control->changeDpi(dpi);
}

// The controls stay where the form puts them, so the window keeps its size, maximised
// too, as the Qt windows do.
void FormWindow::keepFrameSize(MINMAXINFO& limits) const {
    if (frame_.cx == 0)
        return;
    RECT frame{};
    GetWindowRect(handle_, &frame);
    limits.ptMaxSize = {frame_.cx, frame_.cy};
    limits.ptMaxPosition = {frame.left, frame.top};
    limits.ptMinTrackSize = limits.ptMaxSize;
    limits.ptMaxTrackSize = limits.ptMaxSize;
}

// One firmware package at a time, as a file manager drops it; other files are left.
void FormWindow::dropFiles(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::wstring path;
    if (count == 1) {
        path.resize(DragQueryFileW(drop, 0, nullptr, 0));
        DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size() + 1));
    }
    DragFinish(drop);
    const std::string utf8 = platform::utf8Of(path);
    if (events_ && package::isPackageFileName(utf8))
        events_->fileDropped(utf8);
}

// In front first: a refusal's box then shows over the window it concerns.
void FormWindow::openHandedFiles() {
    auto files = std::move(handedFiles_);
    handedFiles_.clear();
    if (files.empty())
        return;
    HWND front = applicationWindowOf(handle_);
    if (front && IsIconic(front))
        ShowWindow(front, SW_RESTORE);
    if (IsIconic(handle_))
        ShowWindow(handle_, SW_RESTORE);
    SetForegroundWindow(handle_);
    for (const std::string& path : files) {
        if (events_)
            events_->fileDropped(path);
    }
}

// The form decides; the main window then ends the program, any other only hides.
void FormWindow::close() {
    if (events_ && !events_->closing())
        return;
    if (mainWindow_)
        DestroyWindow(handle_);
    else
        ShowWindow(handle_, SW_HIDE);
}

// Escape: the form's cancel button where it has a usable one; a dialog without one closes.
void FormWindow::cancel() {
    for (const auto& control : controls_) {
        if (control->description().cancelButton && control->takesFocus()) {
            events_->click(control->description().name);
            return;
        }
    }
    if (!mainWindow_)
        close();
}

void FormWindow::moveFocus(bool backward) {
    std::vector<NativeControl*> stops;
    for (const auto& control : controls_) {
        if (control->takesFocus())
            stops.push_back(control.get());
    }
    if (stops.empty())
        return;
    const auto at = std::ranges::find(stops, focusHolder());
    std::size_t next = backward ? stops.size() - 1 : 0;
    if (at != stops.end()) {
        const auto current = static_cast<std::size_t>(at - stops.begin());
        next = (current + (backward ? stops.size() - 1 : 1)) % stops.size();
    }
    stops[next]->setFocus();
}

void FormWindow::restoreFocus() {
    NativeControl* last = byHandle(lastFocus_);
    if (last && last->takesFocus())
        last->setFocus();
    else
        moveFocus(false);
}

// Enter presses the button that has the keyboard, else the form's default button; a
// dialog that names none confirms with its first button, as a dialog's OK is pressed by
// Enter on Windows (the Qt dialogs leave Enter in an edit field alone).
LRESULT FormWindow::defaultButtonId() {
    NativeControl* focused = focusHolder();
    if (!focused || focused->description().kind != forms::ControlKind::button) {
        const auto usableButton = [](const auto& control) {
            return control->description().kind == forms::ControlKind::button &&
                   control->takesFocus();
        };
        auto described = std::ranges::find_if(controls_, [&](const auto& control) {
            return control->description().defaultButton && usableButton(control);
        });
        if (described == controls_.end() && description_.border == forms::Border::dialog)
            described = std::ranges::find_if(controls_, usableButton);
        focused = described == controls_.end() ? nullptr : described->get();
    }
    if (!focused)
        return 0;
    return MAKELRESULT(GetDlgCtrlID(focused->handle()), DC_HASDEFID);
}

// The system gives a popup window no place of its own (it would open at the screen's
// corner), so an owned window opens centred over its owner, within the owner's screen.
void FormWindow::placeOverOwner() {
    if (placed_ || description_.place || !owner_ || mainWindow_)
        return;
    placed_ = true;
    RECT over{};
    RECT own{};
    GetWindowRect(owner_, &over);
    GetWindowRect(handle_, &own);
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &screen);
    const RECT& work = screen.rcWork;
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const int x = std::clamp((over.left + over.right - width) / 2, work.left,
                             std::max(work.left, work.right - width));
    const int y = std::clamp((over.top + over.bottom - height) / 2, work.top,
                             std::max(work.top, work.bottom - height));
    SetWindowPos(handle_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

NativeControl* FormWindow::focusHolder() {
    HWND focus = GetFocus();
    if (!focus || !IsChild(handle_, focus))
        return nullptr;
    while (GetParent(focus) != handle_)
        focus = GetParent(focus);
    return byHandle(focus);
}

NativeControl& FormWindow::find(std::string_view name) {
    for (const auto& control : controls_) {
        if (control->description().name == name)
            return *control;
    }
    std::fprintf(stderr, "kestrovan: the form %.*s has no control %.*s\n",
                 static_cast<int>(description_.name.size()), description_.name.data(),
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

NativeControl* FormWindow::byHandle(HWND control) {
    for (const auto& candidate : controls_) {
        if (candidate->handle() == control)
            return candidate.get();
    }
    return nullptr;
}

forms::Control& FormWindow::control(std::string_view name) {
    return find(name);
}
ProgressControl& FormWindow::progressBar(std::string_view name) {
    return find(name);
}
StatusBarControl& FormWindow::statusBar(std::string_view name) {
    return find(name);
}
forms::ListControl& FormWindow::list(std::string_view name) {
    return find(name);
}
forms::TableControl& FormWindow::table(std::string_view name) {
    return find(name);
}

void FormWindow::setWindowCaption(std::string_view text) {
    SetWindowTextW(handle_, wideOfLatin1(text).c_str());
}

std::string FormWindow::windowCaption() const {
    return captionOf(handle_);
}

void FormWindow::setApplicationTitle(std::string_view text) {
    if (HWND application = applicationWindowOf(handle_))
        SetWindowTextW(application, wideOfLatin1(text).c_str());
}

// A window open already only comes in front: showing it anew would fill its lists again
// and lose what the user chose in it and has not confirmed.
void FormWindow::showWindow() {
    if (!IsWindowVisible(handle_)) {
        if (events_)
            events_->shown();
        lastFocus_ = nullptr;
        placeOverOwner();
    }
    showApplication();
    showHeldValues();
    ShowWindow(handle_, SW_SHOW);
    SetForegroundWindow(handle_);
}

// A window shown is one the user is to see: the program's task-bar button appears with
// the first, and a minimised program comes back.
void FormWindow::showApplication() {
    HWND application = applicationWindowOf(handle_);
    if (!application)
        return;
    if (IsIconic(application))
        SendMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    else if (!IsWindowVisible(application))
        ShowWindow(application, SW_SHOWNA);
}

void FormWindow::closeWindow() {
    SendMessageW(handle_, WM_CLOSE, 0, 0);
}

bool FormWindow::windowVisible() const {
    return IsWindowVisible(handle_) != FALSE;
}

forms::Point FormWindow::windowPlace() const {
    RECT frame{};
    GetWindowRect(handle_, &frame);
    return {frame.left, frame.top};
}

void FormWindow::moveWindow(forms::Point place) {
    placed_ = true;
    SetWindowPos(handle_, nullptr, place.x, place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::setToolWindow(bool tool) {
    const LONG_PTR style = GetWindowLongPtrW(handle_, GWL_EXSTYLE) & ~LONG_PTR{WS_EX_TOOLWINDOW};
    SetWindowLongPtrW(handle_, GWL_EXSTYLE, style | (tool ? WS_EX_TOOLWINDOW : 0));
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

} // namespace kv::ui::win32
