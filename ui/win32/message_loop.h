#pragma once
// The program's message loop, and the engine's pending-messages hook: both hand each
// message to the modeless windows first (IsDialogMessage: Tab, Enter and Escape move and
// press as in a dialog), then to its window.
#include <windows.h>

namespace kv::ui::win32 {

void addModelessWindow(HWND window);
void removeModelessWindow(HWND window);

// Runs until the main window ends the loop (WM_QUIT); its exit code.
int runMessageLoop();
// Handles the messages waiting now and returns; a quit asked meanwhile is kept for the
// message loop. Input, posted and sent messages are handled at each call; paints, and the
// values the controls hold (held_values.h), at most every 200 ms (the message loop shows
// the rest once the update is over).
void processPendingMessages();

} // namespace kv::ui::win32
