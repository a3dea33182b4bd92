/*
 * Keeps a second instance from running by means of a named mutex. The constructor creates the
 * mutex and asks to own it, lets instanceStateAfterCreateMutex classify the outcome, and keeps the
 * handle only when the state is acquired. Release, which the destructor also runs, gives the mutex
 * up and closes it once.
 */
#include "platform/instance.h"

#include "platform/win/mutex_outcome.h"
#include "platform/win/wide_text.h"

#include <windows.h>

namespace kv::platform {

InstanceState instanceStateAfterCreateMutex(bool created, std::uint32_t error) {
    if (!created)
        return error == ERROR_ACCESS_DENIED ? InstanceState::alreadyRunning
                                            : InstanceState::unguarded;
    // A handle that comes with ERROR_ALREADY_EXISTS means another process made the mutex first, so
    // the initial ownership asked for here was not granted.
    return error == ERROR_ALREADY_EXISTS ? InstanceState::alreadyRunning : InstanceState::acquired;
}

InstanceGuard::InstanceGuard(const std::string& name) {
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, wideOf(name).c_str());
    // GetLastError is read at once, before any other call can overwrite it.
    state_ = instanceStateAfterCreateMutex(mutex != nullptr, GetLastError());
    if (state_ == InstanceState::acquired)
        held_ = reinterpret_cast<std::intptr_t>(mutex);
    else if (mutex)
        CloseHandle(mutex);
}

InstanceGuard::~InstanceGuard() {
    release();
}

void InstanceGuard::release() {
    // -1 marks that no handle is held, so a second release does nothing.
    if (held_ != -1) {
        const auto mutex = reinterpret_cast<HANDLE>(held_);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        held_ = -1;
    }
}

} // namespace kv::platform
