#include "sim/controlling_terminal.h"

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kv::sim {

bool takeControllingTerminal(const std::string& devicePath) {
    // A process that leads its process group (a job of an interactive shell) cannot
    // start a session; one started through setsid(1) already leads its own.
    if (getsid(0) != getpid() && setsid() < 0)
        return false;
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool taken = ioctl(fd, TIOCSCTTY, 0) == 0;
    // The terminal stays the session's after this descriptor closes; the simulator holds
    // the updater's end open anyway.
    ::close(fd);
    if (taken)
        std::signal(SIGHUP, SIG_IGN);
    return taken;
}

} // namespace kv::sim
