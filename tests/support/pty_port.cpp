/*
 * Opens a pseudo-terminal and links its device side into a temporary folder as COM<n>. It sets
 * KESTROVAN_PORTS_DIR to that folder for the object's lifetime. The test reads and writes the
 * master end. Members initialise in declaration order, so devicePath_ exists before openMaster
 * fills it, and mapDir_ exists before portsEnv_ names it.
 */
#include "tests/support/pty_port.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace kv::test {
namespace {

int openMaster(std::string& slavePath) {
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0)
        throw std::runtime_error("no pseudo-terminal");
    slavePath = ptsname(fd);
    return fd;
}

} // namespace

PtyPort::PtyPort(int comNumber)
    : comNumber_(comNumber), master_(openMaster(devicePath_)),
      portsEnv_("KESTROVAN_PORTS_DIR", mapDir_.path()) {
    // Linked only after every member is built, because linkAs needs both mapDir_ and devicePath_.
    linkAs(comNumber_);
    // Keep the line raw from this side too, so no byte is changed on its way.
    termios tio{};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
}

PtyPort::~PtyPort() { hangUp(); }

void PtyPort::linkAs(int comNumber) const {
    const std::string link = mapDir_.path() + "/COM" + std::to_string(comNumber);
    // symlink fails when the name already exists, so linking the same COM number twice throws.
    if (symlink(devicePath_.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot link the pseudo-terminal into the port map");
}

void PtyPort::write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // EINTR and EAGAIN are retried at once, with no wait, until every byte is written.
        const ssize_t put = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno != EINTR && errno != EAGAIN)
            throw std::runtime_error("write to the pseudo-terminal failed");
        if (put > 0)
            done += static_cast<std::size_t>(put);
    }
}

std::vector<std::uint8_t> PtyPort::read(std::size_t count, std::chrono::milliseconds deadline) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + deadline;
    std::vector<std::uint8_t> got;
    while (got.size() < count) {
        // The time left is recomputed on each pass, so every poll waits only for what remains of
        // the one deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd pfd{master_, POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        std::uint8_t buffer[512];
        // Never asks for more than is still wanted. With count 3 and 2 bytes received, it reads at
        // most 1, and later bytes stay for the next call.
        const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
        // End of file or a read error ends the read early with whatever arrived.
        if (n <= 0)
            break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

void PtyPort::hangUp() {
    // Setting -1 lets hangUp run more than once, e.g. from a test and then from the destructor.
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

} // namespace kv::test
