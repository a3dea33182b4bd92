// What a process shows on the desktop: its top-level windows and their controls, with
// the state a user reads from them, as JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <windows.h>

namespace kv::inspector {

// Every top-level window of the processes whose image is named processName (case
// blind, e.g. "kestrovan.exe"), each with its controls in the order of
// their ids (the order in which the windows tested here create them).
nlohmann::json surveyOf(const std::wstring& processName);
// The panel texts of the window's first status bar; empty when it has none.
nlohmann::json statusPanelsOfWindow(HWND window);

} // namespace kv::inspector
