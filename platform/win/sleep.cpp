#include "platform/sleep.h"

#include <windows.h>

#include <timeapi.h>

namespace kv::platform {
namespace {

// Windows sleeps in steps of its timer period, 15.6 ms unless a program asks for finer
// ones; the engine's 5 ms steps would otherwise last three times as long. Asked for
// once, for the life of the process.
[[maybe_unused]] const bool finePeriod = timeBeginPeriod(1) == TIMERR_NOERROR;

} // namespace

void sleepMs(int milliseconds) {
    if (milliseconds > 0)
        Sleep(static_cast<DWORD>(milliseconds));
}

} // namespace kv::platform
