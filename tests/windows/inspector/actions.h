// What the inspector does to a process's windows, as a user would: press a button, pick
// a menu bar item by its place (0 the first), double-click a control, pick a list item, close a
// window, bring a window in front, minimise or restore a window, ask a window whether the
// session may end (true when it refuses), end the session for a window by force. Each answers
// whether it found its target; messages are posted, so a handler that opens a modal window does not
// hold the inspector.
#pragma once

#include <string>

namespace kv::inspector {

bool clickButton(const std::wstring& processName, const std::wstring& caption);
bool pickMenuItem(const std::wstring& processName, const std::wstring& position);
bool doubleClickControl(const std::wstring& processName, const std::wstring& text);
bool pickListItem(const std::wstring& processName, const std::wstring& item);
bool closeWindow(const std::wstring& processName, const std::wstring& caption);
bool activateWindow(const std::wstring& processName, const std::wstring& caption);
bool minimiseWindow(const std::wstring& processName, const std::wstring& caption);
bool restoreWindow(const std::wstring& processName, const std::wstring& caption);
bool refusesSessionEnd(const std::wstring& processName, const std::wstring& caption);
bool endSession(const std::wstring& processName, const std::wstring& caption);

} // namespace kv::inspector
