#pragma once
// Text from outside (a device, a USB adapter's serial number, a server's message) may
// hold any byte; a control character would drive the operator's terminal (move the
// cursor, change the title), so wherever such text is shown it goes through here.
#include <string>
#include <string_view>

namespace kv {

// text with its control characters shown as escapes: C0 controls and DEL as \xHH, the
// C1 controls U+0080 to U+009F and the bidirectional controls (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069) as \uHHHH, and each byte that is no part of
// well-formed UTF-8 as \xHH.
std::string escapedControls(std::string_view text);

} // namespace kv
