// Finding a process's windows by its image name, and reading their texts.
#pragma once

#include <string>
#include <vector>
#include <windows.h>

namespace kv::inspector {

std::vector<HWND> topLevelWindowsOf(const std::wstring& processName);
std::vector<HWND> controlsOf(HWND window);
// A message sent to a control of the inspected process, given up after two seconds
// (answering 0) so that a hung window cannot hold the inspector.
LRESULT ask(HWND window, UINT message, WPARAM w, LPARAM l);
std::wstring textOf(HWND window);
std::wstring classOf(HWND window);
std::string utf8Of(const std::wstring& text);

} // namespace kv::inspector
