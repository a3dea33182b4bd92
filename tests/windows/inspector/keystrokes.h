// Keys pressed in a process's windows as a user presses them: posted to the control that
// has the keyboard in the process, so the program's message loop sees them as typed.
#pragma once

#include <string>

namespace kv::inspector {

// key: "tab", "enter", "escape", or "alt+" and a letter (a mnemonic). Whether the process
// has a window that takes keys and the key is known.
bool pressKey(const std::wstring& processName, const std::wstring& key);

} // namespace kv::inspector
