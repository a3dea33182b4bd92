// TForm6, the edition C main window: "Update FW" and "Abort", the rows "FW :", "HW :" and
// "BS :", one large message line, and a status bar that is never shown. The heights 25
// and 32 are cell heights.
#include "forms/form_description.h"

namespace kv::forms {
namespace {

constexpr std::string_view tahoma = "Tahoma";

// Titles are right-aligned in columns 192 to 289, which overlaps the value column starting at 287
// by two pixels; the positive 32 is a cell height.
ControlDescription rowTitle(std::string_view name, std::string_view caption, int top) {
    return {.name = name,
            .kind = ControlKind::label,
            .place = {192, top, 97, 32},
            .caption = caption,
            .font = Font{tahoma, 32},
            .align = Align::right};
}

// Values are centred in x 287 to 617 and show "-" until the edition C form's clearLabel empties
// Label6 and Label7.
ControlDescription rowValue(std::string_view name, int top, Font font) {
    return {.name = name,
            .kind = ControlKind::label,
            .place = {287, top, 330, 32},
            .caption = "-",
            .font = font,
            .align = Align::centre};
}

} // namespace

const FormDescription& editionCFormDescription() {
    // Built by a lambda run once, since some controls are copies of rowValue's result with fields
    // changed before the list is assembled.
    static const FormDescription form = [] {
        FormDescription described{
            .name = "TForm6",
            .caption = "Loader",
            .client = {635, 255},
            .place = Point{183, 150},
            .border = Border::single,
            .font = {tahoma, -11},
            .menuName = "MainMenu1",
            .menu = {{"ChangePort1", "&Change Port"}},
        };
        // Label5 shares the "FW :" row at top 25, bold and transparent, unlike the other two
        // values.
        ControlDescription edition = rowValue("Label5", 25, {tahoma, 32, FontStyle::bold});
        edition.transparent = true;
        ControlDescription message = rowValue("Label1", 165, {tahoma, 32, FontStyle::bold});
        // The message line spans x 8 to 625, the same left edge and width as ProgressBar1; its
        // caption "prova" is replaced by clearLabel when the form is created.
        message.place = {8, 165, 617, 32};
        message.caption = "prova";
        // Bevel1 frames x 187 to 627 and y 13 to 133, enclosing all three rows, the lowest of
        // which ends at 85 + 32 = 117.
        described.controls = {
            {.name = "Button1",
             .kind = ControlKind::button,
             .place = {8, 8, 161, 33},
             .caption = "Update FW"},
            {.name = "Button2",
             .kind = ControlKind::button,
             .place = {8, 47, 161, 33},
             .caption = "Abort",
             .enabled = false},
            {.name = "Bevel1",
             .kind = ControlKind::bevel,
             .place = {187, 13, 440, 120},
             .shape = BevelShape::frame},
            rowTitle("Label2", "FW :", 25),
            rowTitle("Label3", "HW :", 55),
            rowTitle("Label4", "BS :", 85),
            edition,
            rowValue("Label6", 55, {tahoma, 25}),
            rowValue("Label7", 85, {tahoma, 25}),
            {.name = "Image1",
             .kind = ControlKind::image,
             .place = {18, 93, 137, 45},
             .picture = Picture::logo,
             .fit = ImageFit::stretch},
            message,
            {.name = "ProgressBar1",
             .kind = ControlKind::progressBar,
             .place = {8, 203, 617, 33},
             .smooth = true},
            {.name = "StatusBar1",
             .kind = ControlKind::statusBar,
             .place = {0, 242, 635, 13},
             .visible = false,
             .panelWidths = {50, 220, 100, 140, 20}},
        };
        return described;
    }();
    return form;
}

} // namespace kv::forms
