/*
 * Lets a second start pass a path to the running instance over a Unix stream socket in the runtime
 * folder. The running instance builds a HandOverPoint, which binds a non-blocking listening socket
 * named after the guard, and it calls takePath to accept one connection and read the path. A
 * second start calls handOverToRunning, which connects and writes the path. The destructor closes
 * the socket and removes its name.
 */
#include "platform/hand_over.h"

#include "platform/instance.h"
#include "platform/posix/write_all.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv::platform {
namespace {

// A path longer than any file system takes is no path: the reader stops there.
constexpr std::size_t longestPath = 4096;
// A second start writes its path at once; one that stalls must not hold the window.
constexpr int readDeadlineMs = 1000;

// This is empty when there is no runtime folder, which makes addressOf fail and disables both
// ends.
std::string socketPathOf(const std::string& guardName) {
    const std::string dir = runtimeDir();
    return dir.empty() ? std::string() : dir + "/" + guardName + ".hand-over";
}

bool addressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero, so a path as long as the field itself
    // is refused.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

HandOverPoint::HandOverPoint(const std::string& guardName) {
    sockaddr_un address{};
    const std::string path = socketPathOf(guardName);
    if (!addressOf(path, address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    listening_ = fd;
    socketPath_ = path;
}

HandOverPoint::~HandOverPoint() {
    if (listening_ < 0)
        return;
    ::close(listening_);
    ::unlink(socketPath_.c_str());
}

std::optional<std::string> HandOverPoint::takePath() {
    if (listening_ < 0)
        return std::nullopt;
    // The listening socket is non-blocking, so with no client waiting this fails at once and
    // nothing is returned.
    const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string path;
    char chunk[512];
    pollfd wait{fd, POLLIN, 0};
    // Reading stops at end of stream, after a second with no data, or once more than longestPath
    // bytes have arrived, which the check below rejects.
    while (path.size() <= longestPath && ::poll(&wait, 1, readDeadlineMs) == 1) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        path.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (path.empty() || path.size() > longestPath || path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

bool handOverToRunning(const std::string& guardName, const std::string& path) {
    sockaddr_un address{};
    if (!addressOf(socketPathOf(guardName), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool handed =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        writeAll(fd, path);
    ::close(fd);
    return handed;
}

} // namespace kv::platform
