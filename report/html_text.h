#pragma once
// Text from the records (verdicts, station and device names, serial numbers) may hold
// any byte: on the report page each such text is shown, never read as markup.
#include <string>
#include <string_view>

namespace kv {

// text for an element's content or a quoted attribute: its control characters shown as
// escapes (escapedControls), and &, <, >, " and ' as character references.
std::string htmlText(std::string_view text);

} // namespace kv
