// A run started from a button, timed as the benchmark times it: the inspector presses the
// button, says when the button goes (the window hides START just before its search's
// first poll) and when it is usable again, and what the status bar shows then.
#pragma once

#include <string>

namespace kv::inspector {

// Waits up to 30 s for the visible button and posts its click; prints "started" once the
// button has gone (within 10 s), and "ended " with the first status bar's panels as JSON
// once it is usable again (within 10 minutes). Each line is flushed as it is printed.
// Whether both happened.
bool timedPress(const std::wstring& processName, const std::wstring& caption);

} // namespace kv::inspector
