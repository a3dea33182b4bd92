#include "ui/win32/drawn_static.h"

#include <algorithm>

namespace kv::ui::win32 {
namespace {

UINT alignmentFormat(forms::Align align) {
    switch (align) {
    case forms::Align::centre:
        return DT_CENTER;
    case forms::Align::right:
        return DT_RIGHT;
    case forms::Align::left:
        break;
    }
    return DT_LEFT;
}

} // namespace

// Without DT_WORDBREAK a caption breaks only where it holds a line break, and what runs
// past the box is cut at its edge.
void drawLabel(HDC context, const RECT& box, const std::wstring& caption, const LabelLook& look) {
    HBRUSH ground = CreateSolidBrush(look.ground);
    FillRect(context, &box, ground);
    DeleteObject(ground);
    const HGDIOBJ formerFont = SelectObject(context, look.font);
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, look.enabled ? look.text : GetSysColor(COLOR_GRAYTEXT));
    RECT text = box;
    DrawTextW(context, caption.c_str(), static_cast<int>(caption.size()), &text,
              alignmentFormat(look.align) | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(context, formerFont);
}

// The controls above a bevel clip it, so its inside shows only where none covers it.
void drawBevel(HDC context, const RECT& box, forms::BevelShape shape) {
    FillRect(context, &box, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = box;
    DrawEdge(context, &edge, shape == forms::BevelShape::frame ? EDGE_ETCHED : BDR_SUNKENOUTER,
             BF_RECT);
}

// Each lowered edge one pixel inside the one before.
void drawPanel(HDC context, const RECT& box, COLORREF ground, int loweredEdges) {
    HBRUSH brush = CreateSolidBrush(ground);
    FillRect(context, &box, brush);
    DeleteObject(brush);
    RECT edge = box;
    for (int drawn = 0; drawn < loweredEdges; ++drawn) {
        DrawEdge(context, &edge, BDR_SUNKENOUTER, BF_RECT);
        InflateRect(&edge, -1, -1);
    }
}

// Inside a sunken edge, two pixels in from the cell's grid lines, as the Qt table's cell
// widgets stand in their cells.
void drawProgressCell(HDC context, const RECT& cell, int position, int maximum) {
    FillRect(context, &cell, GetSysColorBrush(COLOR_WINDOW));
    RECT edge = cell;
    InflateRect(&edge, -2, -2);
    DrawEdge(context, &edge, BDR_SUNKENOUTER, BF_RECT);
    RECT inside = edge;
    InflateRect(&inside, -1, -1);
    if (maximum <= 0 || position <= 0 || inside.right <= inside.left)
        return;
    const int width = inside.right - inside.left;
    inside.right = inside.left + MulDiv(width, std::min(position, maximum), maximum);
    HBRUSH fill = CreateSolidBrush(RGB(6, 176, 37));
    FillRect(context, &inside, fill);
    DeleteObject(fill);
}

void drawCaptionCell(HDC context, const RECT& cell, const std::wstring& caption,
                     const LabelLook& look) {
    HBRUSH ground = CreateSolidBrush(look.ground);
    FillRect(context, &cell, ground);
    DeleteObject(ground);
    const HGDIOBJ formerFont = SelectObject(context, look.font);
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, look.text);
    RECT text = cell;
    DrawTextW(context, caption.c_str(), static_cast<int>(caption.size()), &text,
              alignmentFormat(look.align) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX |
                  DT_END_ELLIPSIS);
    SelectObject(context, formerFont);
}

} // namespace kv::ui::win32
