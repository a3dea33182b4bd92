#pragma once
// The single-instance guard, released by the system when the process ends, crashes
// included: on POSIX a lock on a file named after the guard in the runtime folder, on
// Windows the named mutex itself.
#include <cstdint>
#include <string>

namespace kv::platform {

enum class InstanceState { acquired, alreadyRunning, unguarded };

class InstanceGuard {
  public:
    explicit InstanceGuard(const std::string& name);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    InstanceState state() const { return state_; }
    void release();

  private:
    // The lock file's descriptor or the mutex's HANDLE; -1 while nothing is held.
    std::intptr_t held_ = -1;
    InstanceState state_ = InstanceState::unguarded;
};

// POSIX: KESTROVAN_RUNTIME_DIR, else XDG_RUNTIME_DIR, else /tmp/kestrovan-<uid>; empty
// when the folder is not ours alone (then the program runs without the guard).
std::string runtimeDir();

} // namespace kv::platform
