#include "ui/win32/native_control.h"

#include "platform/win/wide_text.h"
#include "ui/win32/drawn_static.h"
#include "ui/win32/logo_bitmap.h"
#include "ui/win32/native_text.h"

// After windows.h, which native_control.h includes.
#include <commctrl.h>
#include <cstdlib>

namespace kv::ui::win32 {
namespace {

using forms::ControlKind;

// The list part of a drop-down box reaches this far below its edit field.
constexpr int dropDownHeight = 200;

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
    }
    return {L"STATIC", 0, 0};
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
    const int height = isCombo() ? dropDownHeight : place_.height;
    handle_ = CreateWindowExW(
        kind.extendedStyle, kind.className, wideOfLatin1(description.caption).c_str(), style,
        scaled(origin_.x + place_.x), scaled(origin_.y + place_.y), scaled(place_.width),
        scaled(height), window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleW(nullptr), nullptr);
    // A later control lies above an earlier one.
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    keepFont(description.font.value_or(formFont));
    changeDpi(dpi_);
    if (!description.items.empty()) {
        for (const std::string_view item : description.items)
            addItem(item);
        select(0);
    }
}

NativeControl::~NativeControl() {
    forgetHeldValues(*this);
    if (nativeFont_)
        DeleteObject(nativeFont_);
    if (brush_)
        DeleteObject(brush_);
}

int NativeControl::scaled(int length) const {
    return MulDiv(length, dpi_, 96);
}

// Each panel's right edge; the last runs to the bar's right end.
void NativeControl::setPanelWidths() {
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
    setPlace(place_);
    applyFont();
    if (description_.kind == ControlKind::statusBar)
        setPanelWidths();
    if (description_.kind == ControlKind::listBox && description_.itemHeight > 0)
        SendMessageW(handle_, LB_SETITEMHEIGHT, 0, scaled(description_.itemHeight));
}

HBRUSH NativeControl::paintColours(HDC context) {
    SetTextColor(context, colourRefOf(fontColour_));
    if (description_.transparent) {
        SetBkMode(context, TRANSPARENT);
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    SetBkColor(context, colourRefOf(colour_));
    return brush_ ? brush_ : GetSysColorBrush(COLOR_BTNFACE);
}

void NativeControl::draw(const DRAWITEMSTRUCT& item) {
    switch (description_.kind) {
    case ControlKind::label:
        drawLabel(item.hDC, item.rcItem, wideOfLatin1(caption()),
                  {nativeFont_, align_, colourRefOf(fontColour_),
                   colourRefOf(description_.transparent ? colourBtnFace : colour_), enabled()});
        return;
    case ControlKind::bevel:
        drawBevel(item.hDC, item.rcItem, description_.shape);
        return;
    case ControlKind::panel:
        drawPanel(item.hDC, item.rcItem, colourRefOf(colour_), description_.loweredEdges);
        return;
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

std::string NativeControl::caption() const {
    return captionOf(handle_);
}

void NativeControl::setVisible(bool visible) {
    showHeldValues();
    ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
    for (NativeControl* inner : inner_)
        ShowWindow(inner->handle_, visible && inner->description_.visible ? SW_SHOWNA : SW_HIDE);
}

bool NativeControl::visible() const {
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
    font_.face = fontFace_;
}

// The height's sign means what CreateFont takes it to mean: negative the character
// height, positive the cell height.
void NativeControl::applyFont() {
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
    return (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowVisible(handle_) &&
           IsWindowEnabled(handle_);
}

void NativeControl::setFocus() {
    SetFocus(handle_);
}

void NativeControl::repaint() {
    showHeldValues();
    RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

forms::Rect NativeControl::place() const {
    return place_;
}

void NativeControl::setPlace(forms::Rect place) {
    place_ = place;
    MoveWindow(handle_, scaled(origin_.x + place.x), scaled(origin_.y + place.y),
               scaled(place.width), scaled(isCombo() ? dropDownHeight : place.height), TRUE);
}

void NativeControl::setPosition(int position) {
    heldPosition_ = position;
    holdUntilShown(*this);
}

void NativeControl::setMaximum(int maximum) {
    heldMaximum_ = maximum;
    holdUntilShown(*this);
}

void NativeControl::setSmooth(bool smooth) {
    const LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE) & ~LONG_PTR{PBS_SMOOTH};
    SetWindowLongPtrW(handle_, GWL_STYLE, style | (smooth ? PBS_SMOOTH : 0));
    InvalidateRect(handle_, nullptr, TRUE);
}

void NativeControl::setState(ProgressState state) {
    showHeldValues();
    WPARAM native = PBST_NORMAL;
    if (state == ProgressState::paused)
        native = PBST_PAUSED;
    else if (state == ProgressState::error)
        native = PBST_ERROR;
    SendMessageW(handle_, PBM_SETSTATE, native, 0);
}

void NativeControl::setPanelText(int panel, std::string_view text) {
    if (panel < 0 || static_cast<std::size_t>(panel) >= description_.panelWidths.size())
        return;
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
    if (!isCombo())
        return static_cast<int>(SendMessageW(handle_, LB_GETCURSEL, 0, 0));
    if (!description_.editable)
        return static_cast<int>(SendMessageW(handle_, CB_GETCURSEL, 0, 0));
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
    return -1;
}

} // namespace kv::ui::win32
