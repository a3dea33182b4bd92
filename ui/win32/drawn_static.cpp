#include "ui/win32/drawn_static.h"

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

} // namespace kv::ui::win32
