#pragma once
// The program's message loop, and the engine's pending-messages hook: both hand each
// message to the form windows first (IsDialogMessage: mnemonics, Enter and Escape press
// as in a dialog; Tab asks the window for its next control, WM_NEXTDLGCTL), then to its
// window.
#include <windows.h>

namespace kv::ui::win32 {

void addFormWindow(HWND window);
void removeFormWindow(HWND window);

// Runs until the main window ends the loop (WM_QUIT); its exit code.
int runMessageLoop();
// Handles the messages waiting now and returns; a quit asked meanwhile is kept for the
// message loop. Input, posted and sent messages are handled at each call; paints, and the
// values the controls hold (held_values.h), at most every 200 ms (the message loop shows
// the rest once the update is over).
void processPendingMessages();

} // namespace kv::ui::win32
