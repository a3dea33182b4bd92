/*
 * Turns each top-level window of a named process into JSON: frame and client rectangles, owner,
 * activity, task bar and minimised state, and its child controls sorted by id. Each control gives
 * its class, text and state, plus the content a user reads from it for status bars, progress bars,
 * list views, list boxes and drop-down boxes. Messages whose data the system copies between
 * processes go straight through ask. Status bar texts and list view cells need a RemoteBuffer in
 * the inspected process, written before each message and read after it.
 */
#include "tests/windows/inspector/survey.h"

#include "tests/windows/inspector/remote_buffer.h"
#include "tests/windows/inspector/target_windows.h"

// After windows.h, which target_windows.h includes.
#include <algorithm>
#include <commctrl.h>
#include <cstring>
#include <vector>

namespace kv::inspector {
namespace {

using nlohmann::json;

json rectangleOf(const RECT& r) {
    return json::array({r.left, r.top, r.right, r.bottom});
}

// Reads each part's text into a buffer of maxText wide characters in the bar's process. At most
// maxParts parts are read, a part whose length reaches maxText becomes null rather than a cut
// text, and an unusable buffer gives an empty array.
json statusPanelsOf(HWND bar) {
    constexpr std::size_t maxParts = 32;
    constexpr std::size_t maxText = 512;
    json panels = json::array();
    RemoteBuffer buffer(bar, maxText * sizeof(wchar_t));
    if (!buffer.usable())
        return panels;
    // ask answers 0 on timeout, so a hung bar reports no panels.
    const auto parts = ask(bar, SB_GETPARTS, 0, 0);
    for (WPARAM part = 0; part < static_cast<WPARAM>(parts) && part < maxParts; ++part) {
        // Only the low word is the length; the high word carries the part's drawing type.
        const auto length = LOWORD(ask(bar, SB_GETTEXTLENGTHW, part, 0));
        if (length >= maxText) {
            panels.push_back(nullptr);
            continue;
        }
        ask(bar, SB_GETTEXTW, part, buffer.address());
        const auto bytes = buffer.read();
        std::wstring text(length, L'\0');
        // A short read leaves the text as length null characters rather than copying past the
        // bytes that came back.
        if (bytes.size() >= length * sizeof(wchar_t))
            std::memcpy(text.data(), bytes.data(), length * sizeof(wchar_t));
        panels.push_back(utf8Of(text));
    }
    return panels;
}

// The items of a list box, or with combo true of a drop-down box (both carried between
// processes by the system).
json listItemsOf(HWND list, bool combo) {
    json items = json::array();
    const auto count = ask(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto length = ask(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
        // The extra character leaves room for the terminating null. A negative copied (an error
        // answer) gives an empty text, and a good one drops the null by resizing to the count.
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const auto copied =
            ask(list, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
        items.push_back(utf8Of(text));
    }
    return items;
}

// A list view's rows, each cell's text and rectangle (screen coordinates) column by
// column: the list view's messages carry pointers, so they point into the inspected
// process.
json listViewRowsOf(HWND list) {
    constexpr int maxText = 512;
    json rows = json::array();
    // Layout: an LVITEMW at the start with the text area right after it; pszText holds that area's
    // address in the other process, not in this one.
    RemoteBuffer buffer(list, sizeof(LVITEMW) + maxText * sizeof(wchar_t));
    if (!buffer.usable())
        return rows;
    // With no header, ask gets a null window and answers 0, so every row comes out with no cells.
    const auto columns =
        ask(reinterpret_cast<HWND>(ask(list, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0);
    const auto count = ask(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        json cells = json::array();
        for (LRESULT column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = static_cast<int>(column);
            item.pszText = reinterpret_cast<wchar_t*>(buffer.address() + sizeof(LVITEMW));
            item.cchTextMax = maxText;
            std::wstring text;
            // The same buffer serves the text request and then the rectangle request, so each is
            // written just before its message.
            if (buffer.write(&item, sizeof item)) {
                const auto length = ask(list, LVM_GETITEMTEXTW, row, buffer.address());
                const auto bytes = buffer.read();
                // The answer is the count of characters copied. Clamping it to 0..511 keeps the
                // copy inside the 512-character area, whose last place holds the null.
                text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(length, 0, maxText - 1)));
                if (bytes.size() >= sizeof(LVITEMW) + text.size() * sizeof(wchar_t))
                    std::memcpy(text.data(), bytes.data() + sizeof(LVITEMW),
                                text.size() * sizeof(wchar_t));
            }
            // For LVM_GETSUBITEMRECT the top field carries the column and the left field the
            // LVIR_BOUNDS flag. The control overwrites both with client coordinates, which
            // MapWindowPoints then turns into screen coordinates.
            RECT box{LVIR_BOUNDS, static_cast<LONG>(column), 0, 0};
            if (buffer.write(&box, sizeof box) &&
                ask(list, LVM_GETSUBITEMRECT, row, buffer.address())) {
                const auto bytes = buffer.read();
                if (bytes.size() >= sizeof box)
                    std::memcpy(&box, bytes.data(), sizeof box);
                MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&box), 2);
            } else {
                // A cell whose rectangle cannot be fetched reports 0,0,0,0.
                box = {};
            }
            cells.push_back({{"text", utf8Of(text)}, {"rect", rectangleOf(box)}});
        }
        rows.push_back(cells);
    }
    return rows;
}

// The active window and the one with the keyboard, in the thread that runs window.
GUITHREADINFO keyboardOf(HWND window) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // On failure both hwndFocus and hwndActive are null, so no control is focused and the window
    // is not active.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread))
        return {};
    return thread;
}

// A drop-down box has the keyboard when its edit field has it.
json controlOf(HWND control, HWND focus) {
    RECT bounds{};
    GetWindowRect(control, &bounds);
    const std::wstring kind = classOf(control);
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    json described = {{"class", utf8Of(kind)},
                      {"id", GetDlgCtrlID(control)},
                      {"text", utf8Of(textOf(control))},
                      {"visible", IsWindowVisible(control) != FALSE},
                      {"enabled", IsWindowEnabled(control) != FALSE},
                      {"focused", focus && (focus == control || IsChild(control, focus))},
                      {"rect", rectangleOf(bounds)}};
    if (kind == STATUSCLASSNAMEW) {
        described["panels"] = statusPanelsOf(control);
    } else if (kind == PROGRESS_CLASSW) {
        described["position"] = ask(control, PBM_GETPOS, 0, 0);
        // With FALSE the answer is the high limit of the range, so the sample's bar reports 200.
        described["maximum"] = ask(control, PBM_GETRANGE, FALSE, 0);
        described["state"] = ask(control, PBM_GETSTATE, 0, 0);
        described["smooth"] = (style & PBS_SMOOTH) != 0;
    } else if (kind == WC_LISTVIEWW) {
        described["rows"] = listViewRowsOf(control);
    } else if (kind == L"ListBox" || kind == L"ComboBox") {
        const bool combo = kind == L"ComboBox";
        described["items"] = listItemsOf(control, combo);
        // Answers -1 when nothing is selected.
        described["selected"] = ask(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    }
    return described;
}

json windowOf(HWND window) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    RECT client{};
    GetClientRect(window, &client);
    // GetClientRect places the client area at 0,0, so shifting it by the client origin's screen
    // position gives screen coordinates like rect.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    json controls = json::array();
    // EnumChildWindows also yields descendants, so a child inside a control, such as a drop-down
    // box's edit field, appears as its own entry.
    std::vector<HWND> children = controlsOf(window);
    std::ranges::sort(children, {}, [](HWND control) { return GetDlgCtrlID(control); });
    // Read once, so every control is compared against the same focus window.
    const GUITHREADINFO keyboard = keyboardOf(window);
    for (HWND control : children)
        controls.push_back(controlOf(control, keyboard.hwndFocus));
    HWND owner = GetWindow(window, GW_OWNER);
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // The task bar's own rule: a visible window without an owner, or one that asks for a
    // button, unless it is a tool window.
    const bool taskbarButton = IsWindowVisible(window) &&
                               (!owner || (extended & WS_EX_APPWINDOW)) &&
                               !(extended & WS_EX_TOOLWINDOW);
    return {{"class", utf8Of(classOf(window))},
            {"text", utf8Of(textOf(window))},
            {"process", process},
            {"visible", IsWindowVisible(window) != FALSE},
            {"enabled", IsWindowEnabled(window) != FALSE},
            {"rect", rectangleOf(bounds)},
            {"client", rectangleOf(client)},
            {"hasMenu", GetMenu(window) != nullptr},
            {"owner", owner ? json(utf8Of(textOf(owner))) : json(nullptr)},
            {"active", keyboard.hwndActive == window},
            {"taskbarButton", taskbarButton},
            {"minimised", IsIconic(window) != FALSE},
            {"controls", controls}};
}

} // namespace

// Takes the first status bar in enumeration order, not in id order.
json statusPanelsOfWindow(HWND window) {
    for (HWND control : controlsOf(window)) {
        if (classOf(control) == STATUSCLASSNAMEW)
            return statusPanelsOf(control);
    }
    return json::array();
}

// An empty array when no running process has that image name.
json surveyOf(const std::wstring& processName) {
    json windows = json::array();
    for (HWND window : topLevelWindowsOf(processName))
        windows.push_back(windowOf(window));
    return windows;
}

} // namespace kv::inspector
