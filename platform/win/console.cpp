#include "platform/console.h"

#include "platform/win/session_window.h"
#include "platform/win/stop_event.h"

#include <atomic>
#include <thread>
#include <windows.h>

namespace kv::platform {
namespace {

// The system ends a process about 5 s after a console close reaches it; the handler
// gives the program most of that.
constexpr DWORD closeWaitMs = 4500;

// Read on the console's own thread and on the stop event's watcher.
std::atomic<StopHandler> currentHandler{nullptr};

// Set by removeStopHandler: the program has finished what it had to do.
HANDLE finishedEvent() {
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

struct StopEventWatch {
    HANDLE stop = nullptr;
    HANDLE quit = nullptr;
    std::thread thread;
};
StopEventWatch watch;

void callHandler() {
    if (const StopHandler handler = currentHandler.load())
        handler();
}

BOOL WINAPI onConsoleControl(DWORD event) {
    if (!currentHandler.load())
        return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        callHandler();
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        stopForSessionEnd();
        return TRUE;
    default:
        return FALSE;
    }
}

void watchStopEvent(HANDLE stop, HANDLE quit) {
    const HANDLE events[] = {stop, quit};
    while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
        // A second request is a second Ctrl-C.
        ResetEvent(stop);
        callHandler();
    }
}

} // namespace

// Returning lets the system end the process at once: the program's stop comes first.
void stopForSessionEnd() {
    if (!currentHandler.load())
        return;
    callHandler();
    WaitForSingleObject(finishedEvent(), closeWaitMs);
}

// A console that takes the terminal controls; a pipe or file is no console at all.
bool standardOutputIsLiveTerminal() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(output, &mode) &&
           SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void installStopHandler(StopHandler handler) {
    currentHandler = handler;
    ResetEvent(finishedEvent());
    SetConsoleCtrlHandler(&onConsoleControl, TRUE);
    watch.stop = openStopEvent(GetCurrentProcessId());
    watch.quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (watch.stop && watch.quit)
        watch.thread = std::thread(watchStopEvent, watch.stop, watch.quit);
}

void removeStopHandler() {
    SetConsoleCtrlHandler(&onConsoleControl, FALSE);
    if (watch.thread.joinable()) {
        SetEvent(watch.quit);
        watch.thread.join();
    }
    for (HANDLE* handle : {&watch.stop, &watch.quit}) {
        if (*handle)
            CloseHandle(*handle);
        *handle = nullptr;
    }
    currentHandler = nullptr;
    SetEvent(finishedEvent());
}

void prepareProcessSignals() {}

} // namespace kv::platform
