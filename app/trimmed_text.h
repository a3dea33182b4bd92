#pragma once
// The engine's texts keep their blanks for the windows (" Program Ok ", " CHK Error !! ");
// a line of a log or a terminal reads better without them.
#include <string>
#include <string_view>

namespace kv {

// text without its leading and trailing blanks.
std::string trimmed(std::string_view text);

} // namespace kv
