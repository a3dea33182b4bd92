#include "platform/console.h"

#include <atomic>
#include <windows.h>

namespace kv::platform {
namespace {

// Read on the console's own thread.
std::atomic<StopHandler> currentHandler{nullptr};
// Set when the handler is removed: the run it stopped has unwound.
HANDLE handlerRemoved = nullptr;
// Windows ends the process when the handler of a closing console returns, or after about
// 5 s: the wait for the run's unwinding stays inside that.
constexpr DWORD unwindingDeadlineMs = 4000;

BOOL WINAPI onConsoleControl(DWORD event) {
    const StopHandler handler = currentHandler.load();
    if (!handler)
        return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        handler();
        return TRUE;
    // The console window closed, the user logs off, the machine shuts down: the run stops
    // as on Ctrl-C, and the port is let go, before the process is ended.
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        handler();
        WaitForSingleObject(handlerRemoved, unwindingDeadlineMs);
        return TRUE;
    default:
        return FALSE;
    }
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
    if (!handlerRemoved)
        handlerRemoved = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(handlerRemoved);
    currentHandler = handler;
    SetConsoleCtrlHandler(&onConsoleControl, TRUE);
}

void removeStopHandler() {
    SetConsoleCtrlHandler(&onConsoleControl, FALSE);
    currentHandler = nullptr;
    SetEvent(handlerRemoved);
}

} // namespace kv::platform
