// The edition B window drawn with Win32 in this process: moved to a screen of another
// dpi (WM_DPICHANGED), and showing the values its controls hold back during an update.
#include "forms/form_description.h"
#include "ui/win32/form_window.h"

#include <gtest/gtest.h>

// After windows.h, which form_window.h includes.
#include <commctrl.h>
#include <functional>
#include <string>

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

// The status bar's and the progress bar's classes, before the window that uses them.
struct CommonControls {
    CommonControls() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
    }
};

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

} // namespace
} // namespace kv::ui::win32
