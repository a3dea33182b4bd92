#include "platform/console.h"

#include <atomic>
#include <windows.h>

namespace kv::platform {
namespace {

// Read on the console's own thread.
std::atomic<StopHandler> currentHandler{nullptr};

BOOL WINAPI onConsoleControl(DWORD event) {
    const StopHandler handler = currentHandler.load();
    if ((event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) || !handler)
        return FALSE;
    handler();
    return TRUE;
}

} // namespace

// A console that takes the terminal controls; a pipe or file is no console at all.
bool standardOutputIsLiveTerminal() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(output, &mode) &&
           SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void installStopHandler(StopHandler handler) {
    currentHandler = handler;
    SetConsoleCtrlHandler(&onConsoleControl, TRUE);
}

void removeStopHandler() {
    SetConsoleCtrlHandler(&onConsoleControl, FALSE);
    currentHandler = nullptr;
}

} // namespace kv::platform
