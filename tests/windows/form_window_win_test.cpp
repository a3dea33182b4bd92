// The forms drawn with Win32 in this process: every control where its form puts it, at
// the first dpi and after a move to a screen of another (WM_DPICHANGED); a window that
// keeps its size when maximised; labels on one clipped line with "&" as written; and the
// values the controls hold back during an update shown before any other change.
#include "forms/form_description.h"
#include "forms/station_form.h"
#include "ui/win32/form_window.h"

#include <gtest/gtest.h>

// After windows.h, which form_window.h includes.
#include <commctrl.h>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace kv::ui::win32 {
namespace {

// A control's rectangle in its window's client coordinates.
RECT clientPlaceOf(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

int fontHeightOf(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    return font.lfHeight;
}

// The status bar's, the progress bar's and the list view's classes, before the window that
// uses them.
struct CommonControls {
    CommonControls() {
        INITCOMMONCONTROLSEX controls{sizeof controls,
                                      ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
    }
};

struct FormCase {
    const char* name;
    const forms::FormDescription& (*description)();
};

void PrintTo(const FormCase& form, std::ostream* out) {
    *out << form.name;
}

class FormPlaces : public ::testing::TestWithParam<FormCase> {
  protected:
    CommonControls commonControls;
    FormWindow window{GetParam().description(), false};
};

// Where the form puts a control at 96 dpi, in the window: a held control from its
// holder's corner.
RECT describedPlace(const forms::FormDescription& form, const forms::ControlDescription& control) {
    forms::Point corner{};
    if (const forms::ControlDescription* holder = form.find(control.parent))
        corner = {holder->place.x, holder->place.y};
    const forms::Rect& p = control.place;
    return {corner.x + p.x, corner.y + p.y, corner.x + p.x + p.width, corner.y + p.y + p.height};
}

// The status bar included: it takes neither its own height nor the window's bottom. A
// drop-down box's height is its list's, and a height of 0 the control's own.
TEST_P(FormPlaces, EveryControlIsWhereItsFormPutsIt) {
    const forms::FormDescription& form = GetParam().description();
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        const RECT suggested{0, 0, MulDiv(form.client.width + 16, dpi, 96),
                             MulDiv(form.client.height + 60, dpi, 96)};
        SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        for (std::size_t i = 0; i < form.controls.size(); ++i) {
            const forms::ControlDescription& control = form.controls[i];
            SCOPED_TRACE(std::string(control.name));
            const RECT described = describedPlace(form, control);
            const RECT place =
                clientPlaceOf(GetDlgItem(window.handle(), 100 + static_cast<int>(i)));
            EXPECT_EQ(place.left, MulDiv(described.left, dpi, 96));
            EXPECT_EQ(place.top, MulDiv(described.top, dpi, 96));
            EXPECT_EQ(place.right - place.left, MulDiv(control.place.width, dpi, 96));
            if (control.kind != forms::ControlKind::comboBox && control.place.height > 0) {
                EXPECT_EQ(place.bottom - place.top, MulDiv(control.place.height, dpi, 96));
            }
        }
    }
}

// Each font is asked for as its description gives it (the height keeps its sign: a cell
// height is positive), and the system draws it in the weight asked for.
TEST_P(FormPlaces, EveryFontIsAskedForAsDescribed) {
    const forms::FormDescription& form = GetParam().description();
    const RECT dpi96{0, 0, 800, 400};
    SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&dpi96));
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        const forms::ControlDescription& control = form.controls[i];
        SCOPED_TRACE(std::string(control.name));
        const forms::Font& font = control.font.value_or(form.font);
        const HWND native = GetDlgItem(window.handle(), 100 + static_cast<int>(i));
        const auto made = reinterpret_cast<HFONT>(SendMessageW(native, WM_GETFONT, 0, 0));
        LOGFONTW asked{};
        GetObjectW(made, sizeof asked, &asked);
        const bool bold = font.style == forms::FontStyle::bold;
        EXPECT_EQ(asked.lfHeight, font.height);
        EXPECT_EQ(asked.lfWeight, bold ? FW_BOLD : FW_NORMAL);
        EXPECT_EQ(asked.lfItalic != 0, font.style == forms::FontStyle::italic);
        EXPECT_EQ(std::wstring(asked.lfFaceName), std::wstring(font.face.begin(), font.face.end()));
        HDC context = GetDC(native);
        const HGDIOBJ former = SelectObject(context, made);
        TEXTMETRICW drawn{};
        GetTextMetricsW(context, &drawn);
        SelectObject(context, former);
        ReleaseDC(native, context);
        EXPECT_EQ(drawn.tmWeight >= FW_SEMIBOLD, bold) << drawn.tmWeight;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormPlaces,
    ::testing::Values(FormCase{"EditionA", &forms::editionAFormDescription},
                      FormCase{"EditionB", &forms::editionBFormDescription},
                      FormCase{"EditionC", &forms::editionCFormDescription},
                      FormCase{"PortDialog", &forms::portDialogDescription},
                      FormCase{"VersionWindow", &forms::versionWindowDescription},
                      FormCase{"Station", &forms::stationFormDescription}),
    [](const ::testing::TestParamInfo<FormCase>& form) { return std::string(form.param.name); });

class EditionBWindow : public ::testing::Test {
  protected:
    CommonControls commonControls;
    FormWindow window{forms::editionBFormDescription(), false};
};

// The frame Windows suggests is taken; the controls are placed and their fonts made
// anew from the form's 96-dpi lengths.
TEST_F(EditionBWindow, ControlsAndFontsFollowTheNewDpi) {
    const HWND start = FindWindowExW(window.handle(), nullptr, L"BUTTON", L"START");
    ASSERT_NE(start, nullptr);
    // START lies at (175, 25) in Panel1, itself at (8, 8); 249 x 65, font height -33.
    // Frames that fit the tests' 1024 x 768 desktop: a larger one is cut to the screen.
    for (const int dpi : {144, 120, 96}) {
        SCOPED_TRACE(dpi);
        const RECT suggested{40, 30, 40 + MulDiv(646, dpi, 96), 30 + MulDiv(230, dpi, 96)};
        SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        RECT frame{};
        GetWindowRect(window.handle(), &frame);
        EXPECT_EQ(frame.left, suggested.left);
        EXPECT_EQ(frame.top, suggested.top);
        EXPECT_EQ(frame.right, suggested.right);
        EXPECT_EQ(frame.bottom, suggested.bottom);
        const RECT place = clientPlaceOf(start);
        EXPECT_EQ(place.left, MulDiv(183, dpi, 96));
        EXPECT_EQ(place.top, MulDiv(33, dpi, 96));
        EXPECT_EQ(place.right - place.left, MulDiv(249, dpi, 96));
        EXPECT_EQ(place.bottom - place.top, MulDiv(65, dpi, 96));
        EXPECT_EQ(fontHeightOf(start), MulDiv(-33, dpi, 96));
    }
}

// The controls lie where the form puts them, so a maximised window keeps its size.
TEST_F(EditionBWindow, MaximisingKeepsTheWindowsSize) {
    RECT before{};
    GetWindowRect(window.handle(), &before);
    ShowWindow(window.handle(), SW_MAXIMIZE);
    RECT after{};
    GetWindowRect(window.handle(), &after);
    ShowWindow(window.handle(), SW_HIDE);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

// The typed text names an entry only when written exactly so, letter case too, as the Qt
// windows match it.
TEST(EditableDropDown, TheTypedTextMatchesAnEntryInItsLetterCase) {
    CommonControls commonControls;
    FormWindow window{forms::portDialogDescription(), false};
    struct Case {
        const char* typed;
        int selection;
    };
    const Case cases[] = {{"COM7", 6}, {"com7", -1}, {"Com12", -1}, {"COM12", 11}, {"COM7 ", -1}};
    for (const Case& c : cases) {
        window.control("ComboBox1").setCaption(c.typed);
        EXPECT_EQ(window.list("ComboBox1").selection(), c.selection) << c.typed;
    }
}

struct EdgeCase {
    const forms::FormDescription& (*description)();
    const char* control;
    // Pixels counted from the top left corner, or from the bottom right where negative,
    // and the system colour each shows.
    std::vector<std::tuple<int, int, int>> pixels;
};

// A lowered box: shadow above and left, light below and right; a frame: a shadow line
// with a light one inside it; Panel1: two lowered edges, then its colour.
TEST(EdgeDrawing, BevelsAndPanelsShowTheirShapes) {
    CommonControls commonControls;
    const EdgeCase cases[] = {
        {&forms::editionAFormDescription,
         "Bevel2",
         {{0, 0, COLOR_BTNSHADOW}, {1, 1, COLOR_BTNFACE}, {-1, -1, COLOR_BTNHIGHLIGHT}}},
        {&forms::editionCFormDescription,
         "Bevel1",
         {{0, 0, COLOR_BTNSHADOW},
          {1, 1, COLOR_BTNHIGHLIGHT},
          {-2, -2, COLOR_BTNSHADOW},
          {-1, -1, COLOR_BTNHIGHLIGHT}}},
        {&forms::editionBFormDescription,
         "Panel1",
         {{0, 0, COLOR_BTNSHADOW},
          {1, 1, COLOR_BTNSHADOW},
          {2, 2, COLOR_BTNFACE},
          {-2, -2, COLOR_BTNHIGHLIGHT},
          {-1, -1, COLOR_BTNHIGHLIGHT}}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.control);
        FormWindow window{c.description(), false};
        const HWND control = dynamic_cast<NativeControl&>(window.control(c.control)).handle();
        RECT box{};
        GetClientRect(control, &box);
        HDC screen = GetDC(nullptr);
        HDC context = CreateCompatibleDC(screen);
        HBITMAP picture = CreateCompatibleBitmap(screen, box.right, box.bottom);
        ReleaseDC(nullptr, screen);
        const HGDIOBJ former = SelectObject(context, picture);
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(context), PRF_CLIENT);
        for (const auto& [x, y, colour] : c.pixels) {
            EXPECT_EQ(GetPixel(context, x < 0 ? box.right + x : x, y < 0 ? box.bottom + y : y),
                      GetSysColor(colour))
                << x << ',' << y;
        }
        SelectObject(context, former);
        DeleteObject(picture);
        DeleteDC(context);
    }
}

struct ClipCase {
    const wchar_t* caption;
    // What comes before the caption's last piece.
    const wchar_t* head;
};

const ClipCase clipCases[] = {
    // Wrapped, the last word would go to a second line.
    {L"Board 32 and its preparation", L"Board 32 and its "},
    // Taken as mnemonics, "&&&&" would draw as "&&" and nothing would reach so far.
    {L"A&&&&B", L"A&&&&"},
};

SIZE extentOf(HDC context, const std::wstring& text) {
    SIZE extent{};
    GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
    return extent;
}

// A caption one pixel wider than its label, in a label three lines high: the caption's
// last piece is drawn on the first line, and nothing below it.
TEST(LabelDrawing, ACaptionWiderThanItsLabelIsClippedOnOneLine) {
    CommonControls commonControls;
    FormWindow window{forms::editionAFormDescription(), false};
    const RECT dpi96{0, 0, 600, 400};
    SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&dpi96));
    auto& label = dynamic_cast<NativeControl&>(window.control("Label3"));
    label.setColour(colourBtnFace);
    label.setFontColour(colourBlack);
    HDC screen = GetDC(nullptr);
    HDC context = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(label.handle(), WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const ClipCase& c : clipCases) {
        SCOPED_TRACE(std::string(c.caption, c.caption + wcslen(c.caption)));
        const int width = extentOf(context, c.caption).cx - 1;
        const int height = 3 * metrics.tmHeight;
        label.setPlace({0, 0, width, height});
        label.setCaption(std::string(c.caption, c.caption + wcslen(c.caption)));
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -height;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP picture = CreateDIBSection(context, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ former = SelectObject(context, picture);
        SendMessageW(label.handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(context), PRF_CLIENT);
        const int headEnd = extentOf(context, c.head).cx;
        int lastPieceInk = 0;
        int inkBelow = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool ink = GetPixel(context, x, y) != face;
                lastPieceInk += ink && y < metrics.tmHeight && x >= headEnd;
                inkBelow += ink && y >= metrics.tmHeight;
            }
        }
        SelectObject(context, former);
        DeleteObject(picture);
        EXPECT_GT(lastPieceInk, 0);
        EXPECT_EQ(inkBelow, 0);
    }
    DeleteDC(context);
}

std::wstring panelText(HWND bar, int panel) {
    std::wstring text(256, L'\0');
    text.resize(
        LOWORD(SendMessageW(bar, SB_GETTEXTW, panel, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// The bar's position and the panels' texts wait for the paced paint, but any other
// visible change shows them first: a START usable again never stands beside the last
// frame's status instead of the verdict.
TEST_F(EditionBWindow, HeldValuesAreShownBeforeAnyOtherChange) {
    // ProgressBar1, the fourth control: ids count from 100 in the form's order.
    const HWND bar = GetDlgItem(window.handle(), 103);
    const HWND status = FindWindowExW(window.handle(), nullptr, STATUSCLASSNAMEW, nullptr);
    ASSERT_NE(status, nullptr);
    const std::function<void()> changes[] = {
        [&] { window.control("Button1").setEnabled(true); },
        [&] { window.control("Button2").setVisible(false); },
        [&] { window.control("Panel1").setColour(colourBlack); },
        [&] { window.progressBar("ProgressBar1").setState(ProgressState::error); },
        [&] { window.statusBar("StatusBar1").repaint(); },
    };
    int step = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(step);
        const int position = 10 + step;
        const std::string verdict = "Program OK " + std::to_string(step++);
        window.progressBar("ProgressBar1").setMaximum(100);
        window.progressBar("ProgressBar1").setPosition(position);
        window.statusBar("StatusBar1").setPanelText(1, verdict);
        change();
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), position);
        EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 100);
        EXPECT_EQ(panelText(status, 1), std::wstring(verdict.begin(), verdict.end()));
    }
}

HWND listViewOf(HWND window) {
    HWND found = nullptr;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM into) -> BOOL {
            wchar_t name[64]{};
            GetClassNameW(child, name, 64);
            if (std::wstring(name) != WC_LISTVIEWW)
                return TRUE;
            *reinterpret_cast<HWND*>(into) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// However many ports, at any dpi, the station's list fits its width: the last column takes
// what is left beside the vertical scroll bar, and no horizontal bar hides a row.
TEST(StationList, NoHorizontalScrollBarAtAnyNumberOfPortsOrDpi) {
    CommonControls commonControls;
    for (const int ports : {9, 64}) {
        SCOPED_TRACE(ports);
        FormWindow window{forms::stationFormDescription(), false};
        forms::StationForm form(window, "Kestrovan");
        window.showWindow();
        const HWND list = listViewOf(window.handle());
        ASSERT_NE(list, nullptr);
        for (int com = 1; com <= ports; ++com)
            form.showRow(PortRow{.comNumber = com, .status = "searching"});
        EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL, 0);
        EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0) << "more rows than show";
        // Frames that fit the tests' 1024 x 768 desktop.
        for (const int dpi : {110, 96}) {
            const RECT suggested{20, 20, 20 + MulDiv(836, dpi, 96), 20 + MulDiv(339, dpi, 96)};
            SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                         reinterpret_cast<LPARAM>(&suggested));
            EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL, 0) << dpi;
        }
        form.removeRow(ports);
        EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL, 0);
    }
}

} // namespace
} // namespace kv::ui::win32
