/*
 * Wraps one form control as a native Win32 child window. The constructor maps the control's kind
 * to a window class and styles, creates it at the form's origin plus its place, then keeps its
 * font, adds table columns and fills described items. changeDpi recomputes geometry, font, panel
 * widths, item height and table sizes from the unscaled description, and the constructor runs it
 * too. Progress positions, maximum and status panel texts wait in held fields until showHeldValues
 * calls setHeldValues; several other visible changes flush them first. Table cells live in cells_
 * and are painted through list-view custom draw.
 */
#include "ui/win32/native_control.h"

#include "platform/win/wide_text.h"
#include "ui/win32/drawn_static.h"
#include "ui/win32/logo_bitmap.h"
#include "ui/win32/native_text.h"

// After windows.h, which native_control.h includes.
#include <algorithm>
#include <commctrl.h>
#include <cstdlib>

namespace kv::ui::win32 {
namespace {

using forms::ControlKind;

// The list part of a drop-down box reaches this far below its edit field.
constexpr int dropDownHeight = 200;

// colourBtnFace is read from the system at each use; any other value keeps only its low 24 bits as
// a COLORREF.
COLORREF colourRefOf(Colour colour) {
    return colour == colourBtnFace ? GetSysColor(COLOR_BTNFACE) : colour & 0xFFFFFF;
}

struct NativeKind {
    const wchar_t* className;
    DWORD style;
    DWORD extendedStyle;
};

NativeKind nativeKindOf(const forms::ControlDescription& description) {
    switch (description.kind) {
    case ControlKind::button:
        return {L"BUTTON",
                static_cast<DWORD>((description.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                                   WS_TABSTOP),
                0};
    case ControlKind::label:
        // Labels, panels, bevels and images are owner-drawn statics painted by draw; labels and
        // images also get SS_NOTIFY.
        return {L"STATIC", SS_OWNERDRAW | SS_NOTIFY, 0};
    case ControlKind::panel:
    case ControlKind::bevel:
        return {L"STATIC", SS_OWNERDRAW, 0};
    case ControlKind::image:
        return {L"STATIC", SS_OWNERDRAW | SS_NOTIFY, 0};
    case ControlKind::progressBar:
        return {PROGRESS_CLASSW, description.smooth ? DWORD{PBS_SMOOTH} : 0, 0};
    case ControlKind::statusBar:
        // Placed and sized as described, not along the window's bottom at its own height.
        return {STATUSCLASSNAMEW, CCS_NORESIZE | CCS_NOPARENTALIGN, 0};
    case ControlKind::listBox:
        return {L"LISTBOX", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE};
    case ControlKind::comboBox:
        return {L"COMBOBOX",
                static_cast<DWORD>(WS_VSCROLL | WS_TABSTOP |
                                   (description.editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST)),
                0};
    case ControlKind::table:
        // Shown, not chosen from, as the Qt table: the keyboard stays with the buttons.
        // The image list that sets the rows' height is the control's, which frees it
        // (LVS_SHAREIMAGELISTS: the list view does not).
        return {WC_LISTVIEWW, LVS_REPORT | LVS_NOSORTHEADER | LVS_SINGLESEL | LVS_SHAREIMAGELISTS,
                WS_EX_CLIENTEDGE};
    }
    // A kind not handled above becomes a plain static with no style.
    return {L"STATIC", 0, 0};
}

// The control's text as the window holds it: a caption set in UTF-8 keeps every
// character.
std::wstring wideTextOf(HWND control) {
    // One more than the length leaves room for the terminating null; the string is then cut to the
    // characters actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The height scales from 96 dpi with MulDiv and keeps its sign: -12 at 144 dpi gives -18.
HFONT fontAt(const forms::Font& font, int dpi) {
    return CreateFontW(MulDiv(font.height, dpi, 96), 0, 0, 0,
                       font.style == forms::FontStyle::bold ? FW_BOLD : FW_NORMAL,
                       font.style == forms::FontStyle::italic, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, wideOfLatin1(font.face).c_str());
}

} // namespace

NativeControl::NativeControl(const forms::ControlDescription& description, HWND window, int id,
                             forms::Point origin, const forms::Font& formFont, int dpi)
    : description_(description), origin_(origin), dpi_(dpi), place_(description.place),
      align_(description.align) {
    const NativeKind kind = nativeKindOf(description);
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind.style |
                        (description.visible ? WS_VISIBLE : 0) |
                        (description.enabled ? 0 : WS_DISABLED);
    // A combo box's window also covers its drop-down list, so it is created dropDownHeight tall
    // whatever height is described.
    const int height = isCombo() ? dropDownHeight : place_.height;
    handle_ = CreateWindowExW(
        kind.extendedStyle, kind.className, wideOfLatin1(description.caption).c_str(), style,
        scaled(origin_.x + place_.x), scaled(origin_.y + place_.y), scaled(place_.width),
        scaled(height), window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleW(nullptr), nullptr);
    // A later control lies above an earlier one.
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The form's font applies unless the control describes its own.
    keepFont(description.font.value_or(formFont));
    if (isTable())
        addColumns();
    // Moves the window again, makes the font, panel widths, item height and table sizes at dpi_,
    // so construction and a later dpi change share one path.
    changeDpi(dpi_);
    if (!description.items.empty()) {
        for (const std::string_view item : description.items)
            addItem(item);
        // With described items, the first one starts selected.
        select(0);
    }
}

NativeControl::~NativeControl() {
    // Unregistered first, so a later showHeldValues never calls into a destroyed control.
    forgetHeldValues(*this);
    if (nativeFont_)
        DeleteObject(nativeFont_);
    for (HFONT font : columnFonts_) {
        if (font)
            DeleteObject(font);
    }
    // The list view shares this image list and never frees it, so the control destroys it.
    if (rowHeight_)
        ImageList_Destroy(rowHeight_);
    if (brush_)
        DeleteObject(brush_);
}

int NativeControl::scaled(int length) const {
    // Description lengths are in 96-dpi units: 100 at 120 dpi gives 125.
    return MulDiv(length, dpi_, 96);
}

// Each panel's right edge; the last runs to the bar's right end.
void NativeControl::setPanelWidths() {
    // Widths 50, 80, 60 at 96 dpi give edges 50, 130, -1.
    std::vector<int> edges;
    int edge = 0;
    for (const int width : description_.panelWidths)
        edges.push_back(edge += scaled(width));
    if (!edges.empty())
        edges.back() = -1;
    SendMessageW(handle_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void NativeControl::changeDpi(int dpi) {
    dpi_ = dpi;
    // setPlace rescales with dpi_, so dpi_ must be set before it.
    setPlace(place_);
    applyFont();
    if (description_.kind == ControlKind::statusBar)
        setPanelWidths();
    if (description_.kind == ControlKind::listBox && description_.itemHeight > 0)
        SendMessageW(handle_, LB_SETITEMHEIGHT, 0, scaled(description_.itemHeight));
    if (isTable())
        scaleTable();
}

void NativeControl::addColumns() {
    // Drawn off screen first: many progress cells change every second.
    SendMessageW(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    for (std::size_t i = 0; i < description_.columns.size(); ++i) {
        const forms::TableColumn& column = description_.columns[i];
        std::wstring caption = wideOfLatin1(column.caption);
        LVCOLUMNW described{};
        described.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        // The first column is always left aligned.
        described.fmt =
            i > 0 && column.cells != forms::CellKind::text ? LVCFMT_CENTER : LVCFMT_LEFT;
        // Unscaled here; scaleTable, reached through changeDpi, sets the scaled width.
        described.cx = column.width;
        described.pszText = caption.data();
        described.iSubItem = static_cast<int>(i);
        SendMessageW(handle_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&described));
    }
    // One slot per column, null until scaleTable makes a font for a column that describes one.
    columnFonts_.assign(description_.columns.size(), nullptr);
}

void NativeControl::scaleTable() {
    const int columns = static_cast<int>(description_.columns.size());
    for (int i = 0; i < columns; ++i) {
        const forms::TableColumn& column = description_.columns[static_cast<std::size_t>(i)];
        SendMessageW(handle_, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(scaled(column.width), 0));
        // Each old column font is deleted before its replacement is made at the new dpi; a column
        // without its own font stays null and is drawn with the control's font.
        if (columnFonts_[static_cast<std::size_t>(i)])
            DeleteObject(columnFonts_[static_cast<std::size_t>(i)]);
        columnFonts_[static_cast<std::size_t>(i)] =
            column.font ? fontAt(*column.font, dpi_) : nullptr;
    }
    fitLastColumn();
    if (description_.itemHeight <= 0)
        return;
    // A one-pixel-wide image list of the scaled item height makes the rows that tall; the previous
    // list is destroyed only after the new one is installed.
    HIMAGELIST rows = ImageList_Create(1, scaled(description_.itemHeight), ILC_COLOR32, 1, 0);
    SendMessageW(handle_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rows));
    if (rowHeight_)
        ImageList_Destroy(rowHeight_);
    rowHeight_ = rows;
}

// Sets text and background colours on the context and returns the brush to fill with; a
// transparent control draws without a background and gets the button-face brush.
HBRUSH NativeControl::paintColours(HDC context) {
    SetTextColor(context, colourRefOf(fontColour_));
    if (description_.transparent) {
        SetBkMode(context, TRANSPARENT);
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    SetBkColor(context, colourRefOf(colour_));
    // brush_ is null for the button face, so the system brush stands in.
    return brush_ ? brush_ : GetSysColorBrush(COLOR_BTNFACE);
}

void NativeControl::draw(const DRAWITEMSTRUCT& item) {
    switch (description_.kind) {
    case ControlKind::label:
        // The text is read back from the window, so characters set through setUnicodeCaption are
        // drawn too; a transparent label lies on the button face.
        drawLabel(item.hDC, item.rcItem, wideTextOf(handle_),
                  {nativeFont_, align_, colourRefOf(fontColour_),
                   colourRefOf(description_.transparent ? colourBtnFace : colour_), enabled()});
        return;
    case ControlKind::bevel:
        drawBevel(item.hDC, item.rcItem, description_.shape);
        return;
    case ControlKind::panel:
        drawPanel(item.hDC, item.rcItem, colourRefOf(colour_), description_.loweredEdges);
        return;
    // Images, and any other owner-drawn kind, draw their picture over the control's colour.
    default:
        drawPicture(item.hDC, description_.picture, description_.fit, item.rcItem,
                    colourRefOf(colour_));
    }
}

// An owner-drawn static is not sure to paint again when its text changes.
void NativeControl::setCaption(std::string_view text) {
    SetWindowTextW(handle_, wideOfLatin1(text).c_str());
    InvalidateRect(handle_, nullptr, TRUE);
}

void NativeControl::setUnicodeCaption(std::string_view text) {
    // Converted with platform::wideOf, not as Latin-1 as setCaption does.
    SetWindowTextW(handle_, platform::wideOf(text).c_str());
    InvalidateRect(handle_, nullptr, TRUE);
}

std::string NativeControl::caption() const {
    return captionOf(handle_);
}

void NativeControl::setVisible(bool visible) {
    showHeldValues();
    // SW_SHOWNA shows without activating; controls in inner_ follow, each shown only if its own
    // description is visible.
    ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
    for (NativeControl* inner : inner_)
        ShowWindow(inner->handle_, visible && inner->description_.visible ? SW_SHOWNA : SW_HIDE);
}

bool NativeControl::visible() const {
    // Reads the control's own WS_VISIBLE style, so it reports visible even while its parent window
    // is hidden.
    return (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void NativeControl::setEnabled(bool enabled) {
    showHeldValues();
    EnableWindow(handle_, enabled);
}

bool NativeControl::enabled() const {
    return IsWindowEnabled(handle_) != FALSE;
}

void NativeControl::setColour(Colour colour) {
    showHeldValues();
    colour_ = colour;
    if (brush_)
        DeleteObject(brush_);
    // No brush is kept for the button face; paintColours then takes the system brush.
    brush_ = colour == colourBtnFace ? nullptr : CreateSolidBrush(colourRefOf(colour));
    InvalidateRect(handle_, nullptr, TRUE);
}

void NativeControl::setFontColour(Colour colour) {
    showHeldValues();
    fontColour_ = colour;
    InvalidateRect(handle_, nullptr, TRUE);
}

void NativeControl::setFont(const forms::Font& font) {
    keepFont(font);
    applyFont();
}

// The face is copied: the caller's text need not outlive the call.
void NativeControl::keepFont(const forms::Font& font) {
    fontFace_ = font.face;
    font_ = font;
    // font_.face now views fontFace_, the copy this control owns.
    font_.face = fontFace_;
}

// The height's sign means what CreateFont takes it to mean: negative the character
// height, positive the cell height.
void NativeControl::applyFont() {
    // Made at the current dpi and handed to the control before the old font is deleted, so the
    // control never holds a deleted font.
    HFONT made = CreateFontW(scaled(font_.height), 0, 0, 0,
                             font_.style == forms::FontStyle::bold ? FW_BOLD : FW_NORMAL,
                             font_.style == forms::FontStyle::italic, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, wideOfLatin1(font_.face).c_str());
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    if (nativeFont_)
        DeleteObject(nativeFont_);
    nativeFont_ = made;
}

void NativeControl::setAlignment(forms::Align align) {
    align_ = align;
    InvalidateRect(handle_, nullptr, TRUE);
}

bool NativeControl::takesFocus() const {
    // Only a control with a tab stop that is visible and enabled takes the focus, so labels,
    // panels and bars are never tabbed to.
    return (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowVisible(handle_) &&
           IsWindowEnabled(handle_);
}

void NativeControl::setFocus() {
    SetFocus(handle_);
}

void NativeControl::repaint() {
    showHeldValues();
    // RDW_UPDATENOW paints at once instead of at the next WM_PAINT.
    RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

forms::Rect NativeControl::place() const {
    return place_;
}

void NativeControl::setPlace(forms::Rect place) {
    place_ = place;
    // A combo box keeps its drop-down height, as at creation.
    MoveWindow(handle_, scaled(origin_.x + place.x), scaled(origin_.y + place.y),
               scaled(place.width), scaled(isCombo() ? dropDownHeight : place.height), TRUE);
}

void NativeControl::setPosition(int position) {
    // Only recorded: the native bar changes at the next showHeldValues, and repeated calls before
    // then keep the last value, the holder being listed once.
    heldPosition_ = position;
    holdUntilShown(*this);
}

void NativeControl::setMaximum(int maximum) {
    heldMaximum_ = maximum;
    holdUntilShown(*this);
}

void NativeControl::setSmooth(bool smooth) {
    // PBS_SMOOTH is cleared, then set again only when smooth.
    const LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE) & ~LONG_PTR{PBS_SMOOTH};
    SetWindowLongPtrW(handle_, GWL_STYLE, style | (smooth ? PBS_SMOOTH : 0));
    InvalidateRect(handle_, nullptr, TRUE);
}

void NativeControl::setState(ProgressState state) {
    showHeldValues();
    // Any state other than paused or error is shown as normal.
    WPARAM native = PBST_NORMAL;
    if (state == ProgressState::paused)
        native = PBST_PAUSED;
    else if (state == ProgressState::error)
        native = PBST_ERROR;
    SendMessageW(handle_, PBM_SETSTATE, native, 0);
}

void NativeControl::setPanelText(int panel, std::string_view text) {
    // A panel outside the described panels is ignored.
    if (panel < 0 || static_cast<std::size_t>(panel) >= description_.panelWidths.size())
        return;
    // resize keeps texts already held for other panels; panels with no text stay empty and are
    // skipped when set.
    heldPanelTexts_.resize(description_.panelWidths.size());
    heldPanelTexts_[static_cast<std::size_t>(panel)] = std::string(text);
    holdUntilShown(*this);
}

// The range first, so that the position is taken within it.
void NativeControl::setHeldValues() {
    if (heldMaximum_)
        SendMessageW(handle_, PBM_SETRANGE32, 0, *heldMaximum_);
    if (heldPosition_)
        SendMessageW(handle_, PBM_SETPOS, static_cast<WPARAM>(*heldPosition_), 0);
    // Cleared after sending, so the next flush sends nothing until new values are held.
    heldMaximum_.reset();
    heldPosition_.reset();
    for (std::size_t panel = 0; panel < heldPanelTexts_.size(); ++panel) {
        if (heldPanelTexts_[panel])
            SendMessageW(handle_, SB_SETTEXTW, panel,
                         reinterpret_cast<LPARAM>(wideOfLatin1(*heldPanelTexts_[panel]).c_str()));
    }
    heldPanelTexts_.clear();
}

void NativeControl::clearItems() {
    // Combo boxes and list boxes take different messages for the same work, chosen by isCombo.
    SendMessageW(handle_, isCombo() ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
}

void NativeControl::addItem(std::string_view text) {
    const std::wstring wide = platform::wideOf(text);
    SendMessageW(handle_, isCombo() ? CB_ADDSTRING : LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(wide.c_str()));
}

int NativeControl::itemCount() const {
    return static_cast<int>(SendMessageW(handle_, isCombo() ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
}

void NativeControl::select(int position) {
    SendMessageW(handle_, isCombo() ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(position),
                 0);
}

int NativeControl::selection() const {
    // A list box or drop-down list reports its selected index, -1 when none is.
    if (!isCombo())
        return static_cast<int>(SendMessageW(handle_, LB_GETCURSEL, 0, 0));
    if (!description_.editable)
        return static_cast<int>(SendMessageW(handle_, CB_GETCURSEL, 0, 0));
    // An editable combo box is matched by its edit text instead of its list selection.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    // The entry written exactly so, letter case too, as the Qt windows match it:
    // CB_FINDSTRINGEXACT ignores case.
    for (int position = 0; position < itemCount(); ++position) {
        std::wstring item(
            static_cast<std::size_t>(SendMessageW(handle_, CB_GETLBTEXTLEN, position, 0)) + 1,
            L'\0');
        item.resize(static_cast<std::size_t>(
            SendMessageW(handle_, CB_GETLBTEXT, position, reinterpret_cast<LPARAM>(item.data()))));
        if (item == text)
            return position;
    }
    // Text that matches no entry gives -1, as no selection.
    return -1;
}

LRESULT NativeControl::customDraw(NMLVCUSTOMDRAW& drawing) {
    if (!isTable())
        return CDRF_DODEFAULT;
    // Asking for item and then subitem notifications brings each cell here.
    switch (drawing.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        return CDRF_DODEFAULT;
    }
    const int row = static_cast<int>(drawing.nmcd.dwItemSpec);
    const int column = drawing.iSubItem;
    const TableCell* cell = cellAt(row, column);
    const forms::CellKind kind = description_.columns[static_cast<std::size_t>(column)].cells;
    // Text columns, and cells out of range, are left to the list view.
    if (!cell || kind == forms::CellKind::text) {
        // A cell drawn before may have left its colours in the drawing's.
        drawing.clrText = GetSysColor(COLOR_WINDOWTEXT);
        drawing.clrTextBk = GetSysColor(COLOR_WINDOW);
        return CDRF_DODEFAULT;
    }
    // LVM_GETSUBITEMRECT takes which rectangle in left and the column in top.
    RECT box{LVIR_BOUNDS, column, 0, 0};
    SendMessageW(handle_, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&box));
    // Inside the grid lines.
    box.right -= 1;
    box.bottom -= 1;
    if (kind == forms::CellKind::progress) {
        drawProgressCell(drawing.nmcd.hdc, box, cell->position, cell->maximum);
    } else {
        HFONT font = columnFonts_[static_cast<std::size_t>(column)];
        const bool coloured = cell->ground != colourBtnFace;
        drawCaptionCell(drawing.nmcd.hdc, box, cell->text,
                        {font ? font : nativeFont_, forms::Align::centre,
                         colourRefOf(cell->textColour),
                         coloured ? colourRefOf(cell->ground) : GetSysColor(COLOR_WINDOW), true});
    }
    // The cell is painted here; the list view draws nothing for it.
    return CDRF_SKIPDEFAULT;
}

NativeControl::TableCell* NativeControl::cellAt(int row, int column) {
    // Rows and columns outside cells_ and the described columns give null, and every setter then
    // does nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= cells_.size() || column < 0 ||
        static_cast<std::size_t>(column) >= description_.columns.size())
        return nullptr;
    return &cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void NativeControl::invalidateCell(int row, int column) {
    RECT box{LVIR_BOUNDS, column, 0, 0};
    // Invalidated only when the row's rectangle is found; FALSE keeps the background, since custom
    // draw paints the whole cell.
    if (SendMessageW(handle_, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&box)))
        InvalidateRect(handle_, &box, FALSE);
}

// The last column runs to the right edge of what shows, as the Qt table stretches its last
// section: measured anew whenever a vertical scroll bar may have come or gone, so the list
// never needs a horizontal one.
void NativeControl::fitLastColumn() {
    const int columns = static_cast<int>(description_.columns.size());
    if (columns == 0)
        return;
    int used = 0;
    // Sums the widths of all columns before the last.
    for (int i = 0; i + 1 < columns; ++i)
        used += static_cast<int>(SendMessageW(handle_, LVM_GETCOLUMNWIDTH, i, 0));
    RECT inside{};
    GetClientRect(handle_, &inside);
    // Clamped at zero: a client width of 400 with columns of 120 and 150 before it leaves 130 for
    // the last.
    SendMessageW(handle_, LVM_SETCOLUMNWIDTH, columns - 1,
                 MAKELPARAM(std::max<int>(0, inside.right - used), 0));
}

void NativeControl::addRow() {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // Always appended after the last row.
    item.iItem = rowCount();
    item.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(handle_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // A row of empty cells, one per column, kept in step with the list view's items, so cells_
    // index equals item index.
    cells_.emplace_back(description_.columns.size());
    fitLastColumn();
}

void NativeControl::removeRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    SendMessageW(handle_, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    // Erased at the same index so cells_ stays aligned with the list view.
    cells_.erase(cells_.begin() + row);
    fitLastColumn();
}

int NativeControl::rowCount() const {
    return static_cast<int>(cells_.size());
}

void NativeControl::setCellText(int row, int column, std::string_view text) {
    TableCell* cell = cellAt(row, column);
    if (!cell)
        return;
    std::wstring wide = platform::wideOf(text);
    // Unchanged text neither reaches the list view nor repaints; cell->text is also what custom
    // draw paints from.
    if (wide == cell->text)
        return;
    cell->text = wide;
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    SendMessageW(handle_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
    invalidateCell(row, column);
}

void NativeControl::setCellProgress(int row, int column, int position, int maximum) {
    TableCell* cell = cellAt(row, column);
    // Unchanged progress neither repaints nor touches the cell.
    if (!cell || (cell->position == position && cell->maximum == maximum))
        return;
    cell->position = position;
    cell->maximum = maximum;
    invalidateCell(row, column);
}

void NativeControl::setCellColours(int row, int column, Colour ground, Colour text) {
    TableCell* cell = cellAt(row, column);
    if (!cell || (cell->ground == ground && cell->textColour == text))
        return;
    cell->ground = ground;
    cell->textColour = text;
    invalidateCell(row, column);
}

} // namespace kv::ui::win32
