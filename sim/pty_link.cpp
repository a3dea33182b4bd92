/*
 * Owns one pseudo-terminal and the port map symlink that names it. open makes the master, sets raw
 * mode, holds a slave descriptor and then makes the link; on any failure it calls close, which
 * undoes whichever steps had succeeded. close removes the link only while it still resolves to
 * this device path, so a link someone else has replaced is kept.
 */
#include "sim/pty_link.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kv::sim {
namespace {

bool makeFolders(const std::string& path) {
    // Creates each prefix of path in turn: "/a/b" makes "/a" and then "/a/b". Starting the search
    // at index 1 skips a leading slash, and a folder that already exists (EEXIST) counts as made.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // "/x/COM5" gives "/x"; "/COM5", and a path with no slash at all, give "/".
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

LinkResult PtyLink::open(const std::string& linkPath) {
    // Calling close first means a second open drops the earlier pseudo-terminal and link.
    close();
    struct stat info {};
    // lstat does not follow links, so even a dangling link at linkPath counts as in use.
    if (lstat(linkPath.c_str(), &info) == 0)
        return LinkResult::ComInUse;
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        close();
        return LinkResult::NoPseudoTerminal;
    }
    devicePath_ = ptsname(master_);
    // Raw from the start: the default line discipline would echo the device's own
    // replies back to it and translate line ends.
    termios tio{};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
    heldSlave_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (heldSlave_ < 0) {
        close();
        return LinkResult::NoPseudoTerminal;
    }
    if (!makeFolders(folderOf(linkPath)) || symlink(devicePath_.c_str(), linkPath.c_str()) != 0) {
        close();
        return LinkResult::LinkFailed;
    }
    linkPath_ = linkPath;
    return LinkResult::Ok;
}

void PtyLink::close() {
    if (!linkPath_.empty()) {
        char target[256];
        // readlink does not add a terminating NUL, so only n bytes are compared; a target longer
        // than 255 bytes is cut short, never matches and leaves the link in place.
        const ssize_t n = readlink(linkPath_.c_str(), target, sizeof target - 1);
        if (n > 0 && devicePath_ == std::string(target, static_cast<std::size_t>(n)))
            unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    if (heldSlave_ >= 0)
        ::close(heldSlave_);
    if (master_ >= 0)
        ::close(master_);
    heldSlave_ = -1;
    master_ = -1;
    devicePath_.clear();
}

int PtyLink::unreadByUpdater() const {
    int count = 0;
    // FIONREAD on the slave end counts the bytes queued for reading there. It gives 0 when the
    // slave is closed or the call fails.
    if (heldSlave_ < 0 || ioctl(heldSlave_, FIONREAD, &count) != 0)
        return 0;
    return count;
}

} // namespace kv::sim
