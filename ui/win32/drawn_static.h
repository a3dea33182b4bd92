#pragma once
// Labels, bevels and panels drawn by the form itself (owner-drawn statics): a Windows
// static text wraps at word breaks and takes "&" as a mnemonic, an etched frame leaves
// its inside unpainted and a static edge is one thin line, where the Qt windows show a
// label's caption on one clipped line as written, a bevel's inside in the face colour
// and a panel's every lowered edge.
#include "forms/form_description.h"

// clang-format off
#include <windows.h>
// clang-format on
#include <string>

namespace kv::ui::win32 {

struct LabelLook {
    HFONT font;
    forms::Align align;
    COLORREF text;
    COLORREF ground;
    bool enabled;
};

void drawLabel(HDC context, const RECT& box, const std::wstring& caption, const LabelLook& look);
void drawBevel(HDC context, const RECT& box, forms::BevelShape shape);
void drawPanel(HDC context, const RECT& box, COLORREF ground, int loweredEdges);
// A table's cells drawn by the form: a bar filled to position of maximum in the Qt
// bar's green, and a caption centred both ways on its ground (a verdict).
void drawProgressCell(HDC context, const RECT& cell, int position, int maximum);
void drawCaptionCell(HDC context, const RECT& cell, const std::wstring& caption,
                     const LabelLook& look);

} // namespace kv::ui::win32
