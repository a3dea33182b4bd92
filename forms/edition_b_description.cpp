// TForm5, the edition B main window: a START/STOP pair on a panel, the run's progress,
// chain mode's image count and a status bar.
#include "forms/form_description.h"

namespace kv::forms {

const FormDescription& editionBFormDescription() {
    // One face name shared by the window font and the two 33-pixel bold buttons.
    constexpr std::string_view sans = "MS Sans Serif";
    // Button1 and Button2 share one place inside Panel1 and Button2 starts hidden, so exactly one
    // of START and STOP shows at a time. ProgressBar2 starts hidden; its right edge, 464 + 158 =
    // 622, matches ProgressBar1's, 5 + 617 = 622, so it sits in the bar's last part once the
    // edition B form narrows ProgressBar1.
    static const FormDescription form{
        .name = "TForm5",
        .caption = "Upgrade",
        .client = {630, 181},
        .place = Point{274, 100},
        .border = Border::single,
        .maximiseBox = true,
        .font = {sans, -11},
        .menuName = "MainMenu1",
        .menu = {{"SerialPort1", "Serial Port"}},
        .controls =
            {
                // Lowered outer and inner bevels.
                {.name = "Panel1",
                 .kind = ControlKind::panel,
                 .place = {8, 8, 614, 113},
                 .loweredEdges = 2},
                {.name = "Button1",
                 .kind = ControlKind::button,
                 .place = {175, 25, 249, 65},
                 .caption = "START",
                 .font = Font{sans, -33, FontStyle::bold},
                 .parent = "Panel1"},
                {.name = "Button2",
                 .kind = ControlKind::button,
                 .place = {175, 25, 249, 65},
                 .caption = "STOP",
                 .font = Font{sans, -33, FontStyle::bold},
                 .visible = false,
                 .parent = "Panel1"},
                {.name = "ProgressBar1",
                 .kind = ControlKind::progressBar,
                 .place = {5, 128, 617, 17},
                 .smooth = true},
                {.name = "ProgressBar2",
                 .kind = ControlKind::progressBar,
                 .place = {464, 128, 158, 17},
                 .visible = false,
                 .smooth = true},
                {.name = "StatusBar1",
                 .kind = ControlKind::statusBar,
                 .place = {0, 152, 630, 29},
                 .panelWidths = {50, 220, 100, 140, 20}},
            },
    };
    // Returned by reference to the static built on the first call.
    return form;
}

} // namespace kv::forms
