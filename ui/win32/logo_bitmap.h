#pragma once
// The logo's pictures in the Windows windows. The build draws them into the program's
// resources (program/windows/kestrovan.rc.in, packaging/packed_dib.h) with the same code
// the Qt windows draw them with, so they look alike and need nothing at run time but GDI.
#include "forms/form_description.h"

// clang-format off
#include <windows.h>
// clang-format on

namespace kv::ui::win32 {

// Draws picture into box over ground, the colour it lies on: stretched to the box, or
// scaled to fit it at its top left. Only the ground when the program carries no such
// picture.
void drawPicture(HDC context, forms::Picture picture, forms::ImageFit fit, const RECT& box,
                 COLORREF ground);

} // namespace kv::ui::win32
