#pragma once
// The single-instance guard: a lock on a file named after the guard in the runtime
// folder, released by the kernel when the process ends, crashes included.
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
    int fd_ = -1;
    InstanceState state_ = InstanceState::unguarded;
};

// KESTROVAN_RUNTIME_DIR, else XDG_RUNTIME_DIR, else /tmp/kestrovan-<uid>; empty when
// the folder is not ours alone (then the program runs without the guard).
std::string runtimeDir();

} // namespace kv::platform
