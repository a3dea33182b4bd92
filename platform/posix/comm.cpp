/*
 * Serial ports on POSIX. commOpen resolves a COM number through the port map, opens the device
 * non-blocking, takes an exclusive flock and TIOCEXCL, and turns on low latency; commClose undoes
 * the latency and exclusive mode before closing. Failures store errno per thread for
 * commLastError. Reads return 0 when nothing waits, and writes poll until every byte is out or a
 * size-based deadline passes.
 */
#include "platform/comm.h"

#include "platform/port_map.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kv::platform {
namespace {

// Per thread, so ports served on different threads never mix their errors.
thread_local int lastError = 0;

int fdOf(CommHandle handle) { return static_cast<int>(handle.native()); }

bool fail() {
    lastError = errno;
    return false;
}

// Only these rates are accepted; any other gives B0, which commSetLine refuses with EINVAL.
speed_t speedOf(std::uint32_t baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
    }
}

// Any size other than 5, 6 or 7 falls back to eight data bits.
tcflag_t sizeFlag(std::uint8_t byteSize) {
    switch (byteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

// USB serial adapters hold received bytes back for their latency timer (16 ms on FTDI
// chips) unless the driver is asked for low latency. The original flags are put back
// at close; a driver without the setting (a pseudo-terminal) is left as it is.
std::mutex lowLatencyLock;
// Keyed by descriptor: a port's flags from before low latency, recorded only when switching it on
// succeeded.
std::map<int, int> flagsBeforeLowLatency;

void enableLowLatency(int fd) {
    serial_struct serial{};
    // Nothing is recorded when the driver cannot report its settings or is already at low latency,
    // so restoreLatency leaves such a port alone.
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0 || (serial.flags & ASYNC_LOW_LATENCY))
        return;
    const int original = serial.flags;
    serial.flags |= ASYNC_LOW_LATENCY;
    if (ioctl(fd, TIOCSSERIAL, &serial) != 0)
        return;
    const std::lock_guard lock(lowLatencyLock);
    flagsBeforeLowLatency[fd] = original;
}

void restoreLatency(int fd) {
    std::unique_lock lock(lowLatencyLock);
    const auto saved = flagsBeforeLowLatency.find(fd);
    if (saved == flagsBeforeLowLatency.end())
        return;
    const int original = saved->second;
    flagsBeforeLowLatency.erase(saved);
    // The entry is removed under the lock; the ioctls then run without holding it.
    lock.unlock();
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags = original;
        ioctl(fd, TIOCSSERIAL, &serial);
    }
}

void setModemLine(CommHandle handle, int line, bool on) {
    // A pseudo-terminal has no modem lines; the failure means nothing there.
    ioctl(fdOf(handle), on ? TIOCMBIS : TIOCMBIC, &line);
}

} // namespace

CommHandle commOpen(int comNumber) {
    const auto path = resolveComName(comNumber);
    if (!path) {
        lastError = ENOENT;
        return invalidCommHandle;
    }
    // O_NONBLOCK keeps open from waiting for carrier and makes reads and writes non-blocking;
    // O_NOCTTY keeps the port from becoming the controlling terminal.
    const int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        lastError = errno;
        return invalidCommHandle;
    }
    struct stat info {};
    // A port-map link may point at a regular file; anything that is not a character device is
    // refused with ENODEV.
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
        lastError = ENODEV;
        ::close(fd);
        return invalidCommHandle;
    }
    // TIOCEXCL keeps other users out; root passes it, so the flock is what keeps a
    // second updater off a port that one already holds.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        // A flock held elsewhere is reported as EBUSY, the port being taken.
        lastError = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return invalidCommHandle;
    }
    enableLowLatency(fd);
    return CommHandle(fd);
}

void commClose(CommHandle handle) {
    if (handle == invalidCommHandle)
        return;
    const int fd = fdOf(handle);
    restoreLatency(fd);
    // The exclusive mode stays on the terminal after close; without clearing it, a user
    // other than root could not open the port again while its other end stays open.
    ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool commGetLine(CommHandle handle, LineSettings& settings) {
    termios tio{};
    if (tcgetattr(fdOf(handle), &tio) != 0)
        return fail();
    // Only the output speed is read back; the other fields of settings keep their values.
    settings.baudRate = static_cast<std::uint32_t>(cfgetospeed(&tio));
    return true;
}

bool commSetLine(CommHandle handle, const LineSettings& settings) {
    const speed_t speed = speedOf(settings.baudRate);
    termios tio{};
    // A stopBits value of 1 is refused like an unlisted rate, both with EINVAL.
    if (speed == B0 || settings.stopBits == 1 || tcgetattr(fdOf(handle), &tio) != 0) {
        lastError = EINVAL;
        return false;
    }
    // Raw mode first, then flow control, parity checking and hang-up on close are cleared, so only
    // the requested framing remains.
    cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    tio.c_cflag |= CLOCAL | CREAD | sizeFlag(settings.byteSize);
    // Parity 1 gives odd, 2 even; any other value leaves parity off.
    if (settings.parity == 1 || settings.parity == 2)
        tio.c_cflag |= PARENB | (settings.parity == 1 ? PARODD : 0);
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        return fail();
    if (tcsetattr(fdOf(handle), TCSANOW, &tio) != 0)
        return fail();
    return true;
}

// Queue sizes are ignored here, and the call always succeeds.
bool commSetQueueSizes(CommHandle, std::size_t, std::size_t) { return true; }

bool commSetImmediateReads(CommHandle handle) {
    termios tio{};
    if (tcgetattr(fdOf(handle), &tio) != 0)
        return fail();
    // VMIN and VTIME of zero make a read return at once with whatever is waiting, even nothing.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fdOf(handle), TCSANOW, &tio) != 0)
        return fail();
    return true;
}

long commRead(CommHandle handle, void* buffer, std::size_t size) {
    const ssize_t got = ::read(fdOf(handle), buffer, size);
    if (got >= 0)
        return got;
    // No data yet, or an interrupted read, counts as zero bytes; only other failures give -1 and
    // keep the error.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    lastError = errno;
    return -1;
}

bool commWrite(CommHandle handle, const void* data, std::size_t size) {
    using Clock = std::chrono::steady_clock;
    // 10 ms per byte plus one second: 100 bytes may take 1.1 s before ETIMEDOUT.
    const auto deadline = Clock::now() + std::chrono::milliseconds(10 * size + 1000);
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fdOf(handle), bytes + done, size - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return fail();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            lastError = ETIMEDOUT;
            return false;
        }
        pollfd pfd{fdOf(handle), POLLOUT, 0};
        // Waits until the port takes more or the time left runs out; an interrupted poll just
        // loops.
        if (poll(&pfd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            return fail();
        // A hung-up or failed port would never take the rest, so the write ends with EIO.
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            lastError = EIO;
            return false;
        }
    }
    return true;
}

bool commDrain(CommHandle handle) {
    if (tcdrain(fdOf(handle)) != 0)
        return fail();
    return true;
}

WaitResult commWaitReadable(CommHandle handle, int timeoutMs) {
    pollfd pfd{fdOf(handle), POLLIN, 0};
    // A poll failure is reported as a timeout too.
    if (poll(&pfd, 1, timeoutMs) <= 0)
        return WaitResult::timeout;
    // A hung-up terminal (an unplugged adapter, a closed pseudo-terminal master) reports
    // itself readable too, but its reads return nothing for ever.
    if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))
        return WaitResult::hangUp;
    return WaitResult::input;
}

void commSetRts(CommHandle handle, bool on) { setModemLine(handle, TIOCM_RTS, on); }

void commSetDtr(CommHandle handle, bool on) { setModemLine(handle, TIOCM_DTR, on); }

// Only failures set this; a success leaves the previous value in place.
int commLastError() { return lastError; }

} // namespace kv::platform
