#pragma once
// Text from outside (a device, a USB adapter's serial number, a server's message) may
// hold any byte; a control character would drive the operator's terminal (move the
// cursor, change the title), so wherever such text is shown it goes through here.
#include <string>
#include <string_view>

namespace kv {

// text with its control characters shown as escapes: C0 controls and DEL as \xHH, the
// C1 controls U+0080 to U+009F as \u00HH.
std::string escapedControls(std::string_view text);

} // namespace kv
