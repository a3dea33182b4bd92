#pragma once
// The claim a station makes on a serial port for as long as it serves it, seen by every
// user of the machine: a second station, whoever runs it, is refused a port another
// serves, while stations on different ports run side by side. The system drops the claim
// when the holding process ends, crashes included.
// - POSIX: flock on "kestrovan-COM<n>.lock" in a folder every user can write
//   (KESTROVAN_STATION_LOCK_DIR, else /run/lock, else /var/lock, else /tmp). The file
//   is opened without following a link, created readable by everyone (a lock needs no
//   write access), and never opened with O_CREAT when it exists, so a file another user
//   made in a sticky folder still opens.
// - Windows: the mutex "Global\kestrovan-COM<n>"; one another user made, which this
//   user may not open, is held.
#include <cstdint>
#include <string>

namespace kv::platform {

enum class PortLockState {
    held,          // this process serves the port
    heldByAnother, // another process (of any user) serves it
    unavailable,   // the lock could not be made; the reason says why
};

class PortLock {
  public:
    explicit PortLock(int comNumber);
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    PortLockState state() const { return state_; }
    // unavailable: the system's text for what failed.
    const std::string& reason() const { return reason_; }
    int comNumber() const { return comNumber_; }
    void release();

  private:
    // The lock file's descriptor or the mutex's HANDLE; -1 while nothing is held.
    std::intptr_t held_ = -1;
    int comNumber_;
    PortLockState state_ = PortLockState::unavailable;
    std::string reason_;
};

} // namespace kv::platform
