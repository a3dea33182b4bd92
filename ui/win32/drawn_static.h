#pragma once
// Labels and bevels drawn by the form itself (owner-drawn statics): a Windows static text
// wraps at word breaks and takes "&" as a mnemonic, and an etched frame leaves its inside
// unpainted, where the Qt windows show a label's caption on one clipped line as written
// and a bevel's inside in the face colour.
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
void drawBevel(HDC context, const RECT& box);

} // namespace kv::ui::win32
