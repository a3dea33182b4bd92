#pragma once
// What a form's event handlers may do to its window and its controls, and nothing of how
// they are drawn. A renderer (Qt Widgets on Linux, Win32 controls on Windows) builds the
// controls from the form's description and implements these interfaces: one Control per
// control, the engine's ProgressControl and StatusBarControl for progress bars and status
// bars, a ListControl for list and drop-down boxes, a TableControl for tables, and one
// WindowSurface per window.
//
// Texts are 8-bit (Latin-1) as the engine writes them, except list items, table cells and
// unicode captions, which are UTF-8 (friendly port names come from the system, the
// station's texts from its workers' events, in UTF-8). Colours are the engine's
// colour values (0x00BBGGRR, or colourBtnFace). Places are pixels at 96 dpi.
#include "engine/controls.h"
#include "engine/status_view.h"

#include <string>
#include <string_view>

namespace kv::forms {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// A control's place in its parent: left, top, width, height.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// Horizontal alignment of a caption; captions always sit at the top of their control.
enum class Align { left, centre, right };

enum class FontStyle { regular, bold, italic };

// A font as the form definitions give it: a negative height is the character height in
// pixels, a positive one the cell height (character plus internal leading).
struct Font {
    std::string_view face{};
    int height = 0;
    FontStyle style = FontStyle::regular;
    bool operator==(const Font&) const = default;
};

// One control of a window. An operation that means nothing for the control's kind (a
// colour on a button, a caption on a bevel) is ignored.
class Control {
  public:
    virtual ~Control() = default;

    virtual void setCaption(std::string_view text) = 0;
    // A caption in UTF-8, as the station's texts come (paths, the workers' events).
    virtual void setUnicodeCaption(std::string_view text) = 0;
    virtual std::string caption() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    // The background of an opaque label or of a panel.
    virtual void setColour(Colour colour) = 0;
    virtual void setFontColour(Colour colour) = 0;
    virtual void setFont(const Font& font) = 0;
    virtual void setAlignment(Align align) = 0;
    // Gives the control the keyboard focus.
    virtual void setFocus() = 0;
    // Draws the control at once, without waiting for the message loop.
    virtual void repaint() = 0;
    virtual Rect place() const = 0;
    virtual void setPlace(Rect place) = 0;
};

// A list box or a drop-down box: its entries, and which one is selected.
class ListControl {
  public:
    virtual ~ListControl() = default;

    virtual void clearItems() = 0;
    virtual void addItem(std::string_view text) = 0;
    virtual int itemCount() const = 0;
    // Selects the entry at position; -1 selects none.
    virtual void select(int position) = 0;
    // The position of the selected entry. In an editable drop-down box: the entry whose
    // text is the box's text, or -1 when the user typed a text no entry has.
    virtual int selection() const = 0;
};

// A table: rows of cells, one per column. Cell texts are UTF-8, as the station's workers
// write them.
class TableControl {
  public:
    virtual ~TableControl() = default;

    // A row at the end: its cells empty, its bars at none of 100, no colour of its own.
    virtual void addRow() = 0;
    virtual void removeRow(int row) = 0;
    virtual int rowCount() const = 0;
    virtual void setCellText(int row, int column, std::string_view text) = 0;
    virtual void setCellProgress(int row, int column, int position, int maximum) = 0;
    // A coloured caption's ground and text; colourBtnFace as the ground: the table's own.
    virtual void setCellColours(int row, int column, Colour ground, Colour text) = 0;
};

// One window: its controls by their form names, and the window itself.
class WindowSurface {
  public:
    virtual ~WindowSurface() = default;

    // The control of that name; a name the form does not have is a programming error
    // (the renderer aborts).
    virtual Control& control(std::string_view name) = 0;
    virtual ProgressControl& progressBar(std::string_view name) = 0;
    virtual StatusBarControl& statusBar(std::string_view name) = 0;
    virtual ListControl& list(std::string_view name) = 0;
    virtual TableControl& table(std::string_view name) = 0;

    virtual void setWindowCaption(std::string_view text) = 0;
    virtual std::string windowCaption() const = 0;
    // The text of the program's task-bar button.
    virtual void setApplicationTitle(std::string_view text) = 0;
    // Shows the window without blocking the caller; a window that is open already comes
    // in front of the others and gets the keyboard.
    virtual void showWindow() = 0;
    // Asks the window to close, as the user's close does: the form's closing() decides.
    // A dialog closed this way is only hidden.
    virtual void closeWindow() = 0;
    virtual bool windowVisible() const = 0;
    // The window's outer top-left corner on the screen.
    virtual Point windowPlace() const = 0;
    virtual void moveWindow(Point place) = 0;
    // A tool window has the small caption and no task-bar button.
    virtual void setToolWindow(bool tool) = 0;
};

} // namespace kv::forms
