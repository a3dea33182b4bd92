// The smaller windows: the never-shown information window TForm2, the port-choice
// dialog TForm3 and the version window TForm4, whose heights of 11 are cell heights.
#include "forms/form_description.h"

namespace kv::forms {

// Built once on first call as a function-local static, so every caller gets a reference to the
// same description; TForm2 sets only its name and a dialog border, leaving caption, client size,
// font and controls at their defaults.
const FormDescription& infoFormDescription() {
    static const FormDescription form{.name = "TForm2", .border = Border::dialog};
    return form;
}

const FormDescription& portDialogDescription() {
    constexpr std::string_view sans = "MS Sans Serif";
    // The font height -11 is negative, so it is the character height in pixels; TForm4's positive
    // 11 below is a cell height instead.
    static const FormDescription form{
        .name = "TForm3",
        .caption = "Setup",
        .client = {456, 94},
        .border = Border::dialog,
        .font = {sans, -11},
        .controls =
            {
                {.name = "Label1",
                 .kind = ControlKind::label,
                 .place = {9, 19, 25, 13},
                 .caption = "Port :",
                 .transparent = true},
                // The visible list: friendly names; "COM1" to "COM12" until the first
                // showing replaces them.
                {.name = "ComboBox1",
                 .kind = ControlKind::comboBox,
                 .place = {41, 16, 408, 0},
                 .caption = "COM1",
                 .items = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
                           "COM10", "COM11", "COM12"},
                 .editable = true},
                // The hidden list: port names, paired entry by entry with ComboBox1.
                {.name = "ComboBox2",
                 .kind = ControlKind::comboBox,
                 .place = {0, 56, 41, 0},
                 .caption = "ComboBox2",
                 .visible = false,
                 .editable = true},
                {.name = "Button1",
                 .kind = ControlKind::button,
                 .place = {293, 56, 75, 25},
                 .caption = "&Ok"},
                {.name = "Button2",
                 .kind = ControlKind::button,
                 .place = {373, 56, 75, 25},
                 .caption = "&Cancel",
                 .cancelButton = true},
            },
    };
    // The reference stays valid after the call because the description is static.
    return form;
}

const FormDescription& versionWindowDescription() {
    // TForm4 holds one list box in a Courier face with 13-pixel entries, and an "&Ok" button
    // marked as the default button.
    static const FormDescription form{
        .name = "TForm4",
        .caption = "Version ..",
        .client = {396, 234},
        .border = Border::dialog,
        .font = {"MS Sans Serif", 11},
        .controls =
            {
                {.name = "ListBox1",
                 .kind = ControlKind::listBox,
                 .place = {8, 10, 373, 184},
                 .font = Font{"Courier", 11},
                 .itemHeight = 13},
                {.name = "Button1",
                 .kind = ControlKind::button,
                 .place = {303, 204, 75, 26},
                 .caption = "&Ok",
                 .defaultButton = true},
            },
    };
    return form;
}

} // namespace kv::forms
