// A small window with one control of each kind the inspector reads, to prove the
// inspector under Wine: each thing the inspector can do leaves a mark that a survey
// shows.
//   "Press" button           label1 becomes "Pressed <n>"
//   menu item "&Count"       status panel 0 becomes "Counted"
//   double click on label1   label1 becomes "Double"
//   list item picked         status panel 1 becomes the item
// A red panel sits at client 200,100 .. 280,140 for the screenshot's pixels; a report
// list at client 10,150 (a border of one pixel) has the row "COM7", "Program OK" in
// columns 80 and 100 pixels wide.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <string>

namespace {

// Control ids follow pressId = 10 in declaration order (label 11, panel 12, progress 13, status
// 14, list 15, report 16), and the survey lists controls in that order; countId is the menu
// command and sits apart from them.
enum Id : int {
    pressId = 10,
    labelId,
    panelId,
    progressId,
    statusId,
    listId,
    reportId,
    countId = 101
};

// Count of Press clicks so far; it is never reset, so the second click shows "Pressed 2".
int presses = 0;
// Created in wWinMain before the window exists, so it is ready for the first WM_CTLCOLORSTATIC.
HBRUSH red = nullptr;

void create(HWND window) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The RECT here carries left, top, width and height rather than right and bottom edges, and
    // the id travels in the menu argument as child windows require.
    const auto child = [&](const wchar_t* kind, const wchar_t* text, DWORD style, RECT r, int id) {
        return CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right,
                               r.bottom, window, reinterpret_cast<HMENU>(INT_PTR{id}), instance,
                               nullptr);
    };
    child(L"BUTTON", L"Press", BS_PUSHBUTTON, {10, 10, 80, 25}, pressId);
    child(L"STATIC", L"label1", SS_NOTIFY, {100, 10, 120, 20}, labelId);
    child(L"STATIC", L"", 0, {200, 100, 80, 40}, panelId);
    // With range 0..200 and position 50 the bar is a quarter full, and the survey reads position
    // 50 and maximum 200.
    HWND progress = child(PROGRESS_CLASSW, nullptr, PBS_SMOOTH, {10, 50, 180, 16}, progressId);
    SendMessageW(progress, PBM_SETRANGE32, 0, 200);
    SendMessageW(progress, PBM_SETPOS, 50, 0);
    // LBS_NOTIFY is what makes the box send LBN_SELCHANGE to command; without LBS_SORT the ports
    // stay in insertion order.
    HWND list = child(L"LISTBOX", nullptr, WS_BORDER | LBS_NOTIFY, {10, 80, 120, 60}, listId);
    for (const wchar_t* port : {L"COM1", L"COM7"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(port));
    HWND report =
        child(WC_LISTVIEWW, nullptr, WS_BORDER | LVS_REPORT, {10, 150, 200, 60}, reportId);
    const wchar_t* captions[] = {L"Port", L"Verdict"};
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNW described{};
        described.mask = LVCF_TEXT | LVCF_WIDTH;
        // Column widths of 80 and 100 pixels, as the report's cell rectangles in a survey show.
        described.cx = column == 0 ? 80 : 100;
        described.pszText = const_cast<wchar_t*>(captions[column]);
        SendMessageW(report, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&described));
    }
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"COM7");
    // Inserts row 0 with the first column's text; the next message reuses the same structure with
    // iSubItem 1 to fill the second column of that row.
    SendMessageW(report, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<wchar_t*>(L"Program OK");
    SendMessageW(report, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    // A status bar places itself along the parent's bottom edge, so it is given an empty
    // rectangle.
    HWND status = child(STATUSCLASSNAMEW, nullptr, 0, {}, statusId);
    // Part 0 ends 100 pixels in, and -1 makes part 1 run to the bar's right edge.
    int edges[] = {100, -1};
    SendMessageW(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"first"));
    SendMessageW(status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(L"second"));
}

// Each branch leaves one of the marks listed above. Notifications of other controls, and codes
// other than the ones tested, change nothing.
void command(HWND window, int id, int code) {
    HWND status = GetDlgItem(window, statusId);
    if (id == pressId) {
        SetDlgItemTextW(window, labelId, (L"Pressed " + std::to_wstring(++presses)).c_str());
    } else if (id == countId) {
        SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"Counted"));
    } else if (id == labelId && code == STN_DBLCLK) {
        SetDlgItemTextW(window, labelId, L"Double");
    } else if (id == listId && code == LBN_SELCHANGE) {
        HWND list = GetDlgItem(window, listId);
        const auto index = SendMessageW(list, LB_GETCURSEL, 0, 0);
        // Large enough for the short port names the box holds.
        wchar_t item[32] = {};
        SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(item));
        SendMessageW(status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(item));
    }
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_CREATE:
        create(window);
        return 0;
    case WM_COMMAND:
        command(window, LOWORD(w), HIWORD(w));
        return 0;
    // Only the panel gets the red brush; every other static control falls through to default
    // colouring.
    case WM_CTLCOLORSTATIC:
        if (GetDlgCtrlID(reinterpret_cast<HWND>(l)) == panelId)
            return reinterpret_cast<LRESULT>(red);
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Registers the status bar, progress bar and list view classes before WM_CREATE in the
    // window's creation makes those controls.
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    red = CreateSolidBrush(RGB(255, 0, 0));
    WNDCLASSW kind{};
    kind.lpfnWndProc = procedure;
    kind.hInstance = instance;
    kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // System colour brushes are given as the colour index plus one.
    kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    kind.lpszClassName = L"InspectorSample";
    RegisterClassW(&kind);
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, countId, L"&Count");
    // Asks for a 300 by 260 client area. AdjustWindowRect grows it by the frame, caption and menu
    // (TRUE), so the outer size passed on keeps that client size.
    RECT frame{0, 0, 300, 260};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE);
    HWND window = CreateWindowExW(0, L"InspectorSample", L"Inspector sample", WS_OVERLAPPEDWINDOW,
                                  100, 100, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, menu, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG message;
    // GetMessageW answers 0 after PostQuitMessage and -1 on error, and both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
