#pragma once
// The form texts and message boxes take Latin-1 (the windows draw them so on both
// systems); texts that come from outside (a path, a package's label) are UTF-8.
#include <string>
#include <string_view>

namespace kv::forms {

// text with its Latin-1 characters kept and every other one shown as '?'.
std::string latin1OfUtf8(std::string_view text);

} // namespace kv::forms
