/*
 * Finds a per-user runtime folder and holds an exclusive flock on a named file in it, so that only
 * one instance runs. runtimeDir tries the program's own variable and then XDG_RUNTIME_DIR, and
 * takes either only if it is a folder this user owns. Failing both, it makes a private folder
 * under /tmp. InstanceGuard reports acquired, alreadyRunning when another process holds the lock,
 * or unguarded when locking fails for another reason.
 */
#include "platform/instance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {
namespace {

// A shared folder such as /tmp could hold someone else's link where our lock file
// should be; only a folder that is ours alone is used.
bool isPrivateDir(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

bool isOurDir(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

} // namespace

std::string runtimeDir() {
    if (const char* dir = std::getenv("KESTROVAN_RUNTIME_DIR"); dir && *dir)
        return isOurDir(dir) ? dir : std::string();
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir)
        return isOurDir(dir) ? dir : std::string();
    const std::string fallback = "/tmp/kestrovan-" + std::to_string(getuid());
    // The result of mkdir is ignored, because an existing folder is fine and isPrivateDir checks
    // whatever is there.
    mkdir(fallback.c_str(), 0700);
    return isPrivateDir(fallback) ? fallback : std::string();
}

InstanceGuard::InstanceGuard(const std::string& name) {
    const std::string dir = runtimeDir();
    if (dir.empty())
        return;
    const std::string path = dir + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // With LOCK_NB a second instance learns at once that the lock is taken, instead of waiting for
    // it.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held_ = fd;
        state_ = InstanceState::acquired;
        return;
    }
    state_ = errno == EWOULDBLOCK ? InstanceState::alreadyRunning : InstanceState::unguarded;
    ::close(fd);
}

InstanceGuard::~InstanceGuard() { release(); }

void InstanceGuard::release() {
    if (held_ >= 0) {
        const int fd = static_cast<int>(held_);
        flock(fd, LOCK_UN);
        ::close(fd);
        held_ = -1;
    }
}

} // namespace kv::platform
