#pragma once
// UTF-8, the platform layer's text, to and from the UTF-16 of the Windows wide calls.
#include <string>
#include <string_view>

namespace kv::platform {

std::wstring wideOf(std::string_view text);
std::string utf8Of(std::wstring_view text);

} // namespace kv::platform
