#pragma once
// One control of a form as a Win32 child window: every face of the control surface that
// its kind can take (a progress bar is also the engine's ProgressControl, a status bar
// its StatusBarControl, a list or drop-down box a ListControl, a table a TableControl:
// a report-view list whose progress and coloured cells the control draws). What it is to look like
// (colours, font, alignment) is kept here and applied when the window asks it to paint;
// a bar's position and maximum and the panels' texts wait here until the windows are
// painted (held_values.h).
#include "forms/form_description.h"
#include "ui/win32/held_values.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <optional>
#include <string>
#include <vector>

namespace kv::ui::win32 {

class NativeControl : public forms::Control,
                      public ProgressControl,
                      public StatusBarControl,
                      public forms::ListControl,
                      public forms::TableControl,
                      public HeldValues {
  public:
    // Controls held by another (a panel's) are children of the window all the same, the
    // holder's corner at origin; lengths are at 96 dpi and drawn at the window's dpi.
    NativeControl(const forms::ControlDescription& description, HWND window, int id,
                  forms::Point origin, const forms::Font& formFont, int dpi);
    ~NativeControl() override;
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;

    const forms::ControlDescription& description() const { return description_; }
    HWND handle() const { return handle_; }
    // Tab and the window's activation may give it the keyboard: shown, usable, a tab stop.
    bool takesFocus() const;
    // The controls inside this one (a panel's), shown and hidden with it.
    void hold(NativeControl& inner) { inner_.push_back(&inner); }
    // Where the controls it holds have their corner, in the window.
    forms::Point innerOrigin() const { return {origin_.x + place_.x, origin_.y + place_.y}; }
    // WM_CTLCOLORSTATIC and friends: the colours to paint with, and the brush.
    HBRUSH paintColours(HDC context);
    // WM_DRAWITEM of the owner-drawn kinds: an image's picture, a label, a bevel, a panel.
    void draw(const DRAWITEMSTRUCT& item);
    // NM_CUSTOMDRAW: a table's progress and coloured cells are drawn here, the rest as
    // the control draws them.
    LRESULT customDraw(NMLVCUSTOMDRAW& drawing);
    // The window moved to a screen of another dpi: place, font and panels drawn anew at it.
    void changeDpi(int dpi);

    void setCaption(std::string_view text) override;
    void setUnicodeCaption(std::string_view text) override;
    std::string caption() const override;
    void setVisible(bool visible) override;
    bool visible() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void setColour(Colour colour) override;
    void setFontColour(Colour colour) override;
    void setFont(const forms::Font& font) override;
    void setAlignment(forms::Align align) override;
    void setFocus() override;
    void repaint() override;
    forms::Rect place() const override;
    void setPlace(forms::Rect place) override;

    void setPosition(int position) override;
    void setMaximum(int maximum) override;
    void setSmooth(bool smooth) override;
    void setState(ProgressState state) override;

    void setPanelText(int panel, std::string_view text) override;

    void clearItems() override;
    void addItem(std::string_view text) override;
    int itemCount() const override;
    void select(int position) override;
    int selection() const override;

    void addRow() override;
    void removeRow(int row) override;
    int rowCount() const override;
    void setCellText(int row, int column, std::string_view text) override;
    void setCellProgress(int row, int column, int position, int maximum) override;
    void setCellColours(int row, int column, Colour ground, Colour text) override;

    void setHeldValues() override;

  private:
    int scaled(int length) const;
    void keepFont(const forms::Font& font);
    void applyFont();
    bool isCombo() const { return description_.kind == forms::ControlKind::comboBox; }
    void setPanelWidths();
    bool isTable() const { return description_.kind == forms::ControlKind::table; }
    void addColumns();
    // Column widths, the rows' height and the coloured columns' fonts at the dpi.
    void scaleTable();
    void fitLastColumn();
    struct TableCell;
    TableCell* cellAt(int row, int column);
    void invalidateCell(int row, int column);

    const forms::ControlDescription& description_;
    HWND handle_ = nullptr;
    forms::Point origin_;
    int dpi_;
    forms::Rect place_;
    forms::Align align_;
    // The font at 96 dpi, kept to be drawn again at another dpi.
    std::string fontFace_;
    forms::Font font_;
    HFONT nativeFont_ = nullptr;
    Colour colour_ = colourBtnFace;
    Colour fontColour_ = colourBlack;
    HBRUSH brush_ = nullptr;
    std::vector<NativeControl*> inner_;
    std::optional<int> heldPosition_;
    std::optional<int> heldMaximum_;
    std::vector<std::optional<std::string>> heldPanelTexts_;
    // A table's cells, row by row, as the control draws them; the texts are also the
    // list's own, so that other programs can read them.
    struct TableCell {
        std::wstring text;
        int position = 0;
        int maximum = 100;
        Colour ground = colourBtnFace;
        Colour textColour = colourBlack;
    };
    std::vector<std::vector<TableCell>> cells_;
    // Per column: the font of its captions where it gives one, else none.
    std::vector<HFONT> columnFonts_;
    // Sets the rows' height: a report list makes its rows as high as its small images.
    HIMAGELIST rowHeight_ = nullptr;
};

} // namespace kv::ui::win32
