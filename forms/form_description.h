#pragma once
// What a form is, as data: the window and each control with the properties its form
// definition gives. A renderer builds real controls from this; the handlers never read
// it for anything but the names and the designed values they restore.
#include "forms/control_surface.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kv::forms {

enum class ControlKind {
    button,
    label,
    // A lowered area whose colour shows; holds controls of its own.
    panel,
    // A lowered box or frame drawn around other controls.
    bevel,
    image,
    progressBar,
    // Numbered panels of fixed widths, left to right; the last runs to the right edge.
    statusBar,
    listBox,
    comboBox,
    // Rows of cells under a row of column captions; the form adds and fills the rows.
    table,
};

// The pictures an image control can show: the 204 x 67 logo and the 135 x 44 icon.
enum class Picture { none, logo, logoIcon };

// box: a lowered edge, shadow above and left, light below and right; frame: an engraved
// line, a shadow line with a light one beside it.
enum class BevelShape { box, frame };

// stretch: the picture fills the box; proportional: scaled to fit, at the top left.
enum class ImageFit { stretch, proportional };

// What the cells of a table's column show: text; a bar filled to the cell's position of
// its maximum; or a caption centred on a colour of its own (a verdict).
enum class CellKind { text, progress, colouredCaption };

struct TableColumn {
    std::string_view caption{};
    int width = 0;
    CellKind cells = CellKind::text;
    // Nothing: the table's font.
    std::optional<Font> font{};
};

struct ControlDescription {
    std::string_view name{};
    ControlKind kind = ControlKind::label;
    // In the parent's client coordinates. A height of 0 keeps the control's own height
    // (a drop-down box is as high as its font makes it).
    Rect place{};
    // The caption; for an editable drop-down box the text in its edit field.
    std::string_view caption{};
    // Nothing: the form's font.
    std::optional<Font> font{};
    Align align = Align::left;
    bool visible = true;
    bool enabled = true;
    // Labels are opaque (their colour shows) unless transparent.
    bool transparent = false;
    BevelShape shape = BevelShape::box;
    // Panels: how many lowered edges lie one inside the other (the outer and inner bevels).
    int loweredEdges = 1;
    // Buttons: the window's default button, pressed by Enter.
    bool defaultButton = false;
    // Buttons: the window's cancel button, pressed by Escape.
    bool cancelButton = false;
    // Progress bars: one continuous bar instead of a row of blocks.
    bool smooth = false;
    std::vector<int> panelWidths{};
    // List and drop-down boxes: the designed entries, the first one selected.
    std::vector<std::string_view> items{};
    bool editable = false;
    // List boxes and tables: pixels per entry or row; 0 lets the renderer choose.
    int itemHeight = 0;
    // Tables: the columns, left to right; the last runs to the table's right edge.
    std::vector<TableColumn> columns{};
    Picture picture = Picture::none;
    ImageFit fit = ImageFit::stretch;
    // The control that holds this one; empty for the window's client area.
    std::string_view parent{};
};

// single: a main window's fixed single border with a system menu and a minimise box;
// dialog: a dialog's border, no minimise box.
enum class Border { single, dialog };

struct MenuItem {
    std::string_view name{};
    std::string_view caption{};
};

struct FormDescription {
    std::string_view name{};
    // The designed caption; creation may replace it.
    std::string_view caption{};
    Size client{};
    // Placed as designed; nothing leaves the place to the system.
    std::optional<Point> place{};
    Border border = Border::single;
    bool maximiseBox = false;
    Font font{};
    // The main menu's name, empty for a window without one, and its items in order.
    std::string_view menuName{};
    std::vector<MenuItem> menu{};
    // In creation order: a parent comes before the controls it holds, and a later
    // control lies above an earlier one.
    std::vector<ControlDescription> controls{};

    const ControlDescription* find(std::string_view controlName) const;
};

// The windows of the program, as their forms define them.
const FormDescription& editionAFormDescription();  // TForm1
const FormDescription& infoFormDescription();      // TForm2, never shown
const FormDescription& portDialogDescription();    // TForm3, "Setup"
const FormDescription& versionWindowDescription(); // TForm4
const FormDescription& editionBFormDescription();  // TForm5
const FormDescription& editionCFormDescription();  // TForm6
const FormDescription& stationFormDescription();   // the station's window

} // namespace kv::forms
