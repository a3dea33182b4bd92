/*
 * Claims a COM number across users by holding an exclusive flock on a lock file in a shared lock
 * folder. The folder comes from the program's own variable, else /run/lock or /var/lock when
 * present, else /tmp. The constructor ends holding the lock, reporting heldByAnother when flock
 * would block, or with a reason text. release closes the descriptor, which drops the lock, and the
 * destructor calls it.
 */
#include "platform/port_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {
namespace {

// Read-only access is enough for flock, and O_NOFOLLOW refuses a symbolic link in the lock file's
// place.
constexpr int openFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC;

bool isDirectory(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string stationLockDir() {
    if (const char* dir = std::getenv("KESTROVAN_STATION_LOCK_DIR"); dir && *dir)
        return dir;
    for (const char* dir : {"/run/lock", "/var/lock"}) {
        if (isDirectory(dir))
            return dir;
    }
    return "/tmp";
}

// The lock file, made when missing. Readable by everyone whatever the umask says, since
// another user's station must open it to find it locked.
int openLockFile(const std::string& path) {
    for (;;) {
        const int fd = ::open(path.c_str(), openFlags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        const int made = ::open(path.c_str(), openFlags | O_CREAT | O_EXCL, 0644);
        if (made >= 0) {
            // The creation mode is reduced by the umask, so fchmod sets 0644 exactly.
            fchmod(made, 0644);
            return made;
        }
        // Another station made it in between: open theirs.
        if (errno != EEXIST)
            return -1;
    }
}

} // namespace

PortLock::PortLock(int comNumber) : comNumber_(comNumber) {
    const std::string path =
        stationLockDir() + "/kestrovan-COM" + std::to_string(comNumber) + ".lock";
    const int fd = openLockFile(path);
    if (fd < 0) {
        reason_ = "cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    int result;
    // The call is retried only when a signal interrupted it; LOCK_NB makes every other failure
    // immediate.
    while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) {
        held_ = fd;
        state_ = PortLockState::held;
        return;
    }
    if (errno == EWOULDBLOCK)
        state_ = PortLockState::heldByAnother;
    else
        reason_ = "cannot lock " + path + ": " + std::strerror(errno);
    ::close(fd);
}

PortLock::~PortLock() {
    release();
}

void PortLock::release() {
    if (held_ >= 0) {
        ::close(static_cast<int>(held_));
        held_ = -1;
    }
}

} // namespace kv::platform
