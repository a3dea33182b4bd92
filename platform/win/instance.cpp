#include "platform/instance.h"

#include "platform/win/wide_text.h"

#include <windows.h>

namespace kv::platform {

InstanceGuard::InstanceGuard(const std::string& name) {
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, wideOf(name).c_str());
    if (!mutex)
        return;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        state_ = InstanceState::alreadyRunning;
        return;
    }
    held_ = reinterpret_cast<std::intptr_t>(mutex);
    state_ = InstanceState::acquired;
}

InstanceGuard::~InstanceGuard() {
    release();
}

void InstanceGuard::release() {
    if (held_ != -1) {
        const auto mutex = reinterpret_cast<HANDLE>(held_);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        held_ = -1;
    }
}

} // namespace kv::platform
