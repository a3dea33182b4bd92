#pragma once
// The forms' texts to and from the UTF-16 of the Windows wide calls: captions are
// Latin-1, as the engine writes them; list items are UTF-8.
// clang-format off
#include <windows.h>
// clang-format on
#include <string>
#include <string_view>

namespace kv::ui::win32 {

std::wstring wideOfLatin1(std::string_view text);
std::string latin1Of(std::wstring_view text);
// A window's or control's text, as a caption.
std::string captionOf(HWND window);

} // namespace kv::ui::win32
