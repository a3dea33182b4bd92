#include "platform/port_lock.h"

#include "platform/win/system_error.h"

#include <mutex>
#include <set>
#include <windows.h>

namespace kv::platform {
namespace {

// A mutex is its owning thread's again and again; ports this process holds are refused
// here, as a second lock in one process is refused on POSIX.
std::mutex heldHereGuard;
std::set<int> heldHere;

} // namespace

PortLock::PortLock(int comNumber) : comNumber_(comNumber) {
    const std::lock_guard guard(heldHereGuard);
    if (heldHere.contains(comNumber)) {
        state_ = PortLockState::heldByAnother;
        return;
    }
    const std::wstring name = L"Global\\kestrovan-COM" + std::to_wstring(comNumber);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) {
        // Made by another user, whose mutex this one may not open: that station holds it.
        if (GetLastError() == ERROR_ACCESS_DENIED)
            state_ = PortLockState::heldByAnother;
        else
            reason_ = systemMessageOf(GetLastError());
        return;
    }
    switch (WaitForSingleObject(mutex, 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
        held_ = reinterpret_cast<std::intptr_t>(mutex);
        state_ = PortLockState::held;
        heldHere.insert(comNumber);
        return;
    case WAIT_TIMEOUT:
        state_ = PortLockState::heldByAnother;
        break;
    default:
        reason_ = systemMessageOf(GetLastError());
        break;
    }
    CloseHandle(mutex);
}

PortLock::~PortLock() {
    release();
}

void PortLock::release() {
    if (held_ == -1)
        return;
    const auto mutex = reinterpret_cast<HANDLE>(held_);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    held_ = -1;
    const std::lock_guard guard(heldHereGuard);
    heldHere.erase(comNumber_);
}

} // namespace kv::platform
