/*
 * Creates or opens the manual-reset, initially unsignalled stop event named after a child's
 * process id.
 */
#include "platform/win/stop_event.h"

#include <string>

namespace kv::platform {

HANDLE openStopEvent(DWORD processId) {
    const std::wstring name = L"Local\\kestrovan-stop-" + std::to_wstring(processId);
    return CreateEventW(nullptr, TRUE, FALSE, name.c_str());
}

} // namespace kv::platform
