#pragma once
// A file opened while the window already runs (a double click in Explorer, "Open with",
// the command line) is handed to the running window as a WM_COPYDATA message: the
// edition's main window marks itself as the one that takes them, opens each as if it
// had been dropped there, and comes to the front; the second start ends at once.
#include <windows.h>

#include <optional>
#include <string>

namespace kv::ui::win32 {

// Marks window as the one that takes handed-over files.
void takeHandedFiles(HWND window);

// The UTF-8 path a WM_COPYDATA message hands over, or none when it is no hand-over.
std::optional<std::string> handedFileOf(LPARAM copyData);

// Hands path to the running window; false when none takes it (then the second start
// shows its box as before).
bool handOverToRunningWindow(const std::string& path);

} // namespace kv::ui::win32
