#pragma once
// The serial device service: the few operations the serial driver needs from the
// operating system, with the meaning of the Windows communication functions they stand
// in for. Every call is non-blocking except commWrite (bounded by its time-out) and
// commDrain. Failures return false or -1 and keep an errno value (<cerrno>) for
// commLastError(); a backend whose system numbers its errors otherwise translates them.
#include <cstddef>
#include <cstdint>

namespace kv::platform {

// An open device as the operating system names it: a file descriptor on POSIX, a HANDLE
// on Windows. Both systems use -1 for "none", so the one invalid value serves both.
class CommHandle {
  public:
    constexpr CommHandle() = default;
    constexpr explicit CommHandle(std::intptr_t native) : native_(native) {}
    constexpr std::intptr_t native() const { return native_; }
    friend constexpr bool operator==(CommHandle, CommHandle) = default;

  private:
    std::intptr_t native_ = -1;
};
constexpr CommHandle invalidCommHandle{};

// Parity, stop bits and byte size use the Windows DCB codes so the driver keeps its
// own vocabulary: parity 0 none, 1 odd, 2 even; stop bits 0 one, 1 one and a half,
// 2 two; byte size in bits.
struct LineSettings {
    std::uint32_t baudRate = 0;
    std::uint8_t byteSize = 8;
    std::uint8_t parity = 0;
    std::uint8_t stopBits = 0;
};

// Opens "COM<comNumber>" as the port map resolves it, exclusively (a second opener
// gets a failure). Returns invalidCommHandle when the name does not resolve to a
// character device or the device cannot be opened or locked.
CommHandle commOpen(int comNumber);
void commClose(CommHandle handle);

bool commGetLine(CommHandle handle, LineSettings& settings);
// Raw mode, no flow control, modem lines left to commSetRts/commSetDtr.
bool commSetLine(CommHandle handle, const LineSettings& settings);
// Asks for driver queues of these sizes; a system that sizes its own queues accepts
// and ignores the request.
bool commSetQueueSizes(CommHandle handle, std::size_t input, std::size_t output);
// Reads return at once with what is waiting; writes get their time-out.
bool commSetImmediateReads(CommHandle handle);

// Bytes read (0 when nothing waits), or -1 on failure.
long commRead(CommHandle handle, void* buffer, std::size_t size);
// True when all bytes were written within 10 ms per byte + 1000 ms.
bool commWrite(CommHandle handle, const void* data, std::size_t size);
// Returns when the written bytes have left the port.
bool commDrain(CommHandle handle);
enum class WaitResult { input, timeout, hangUp };
// Waits up to timeoutMs for input. hangUp when the device reports that it is gone
// (further waits would return at once).
WaitResult commWaitReadable(CommHandle handle, int timeoutMs);

// Modem lines; a device without them (a pseudo-terminal) ignores the call.
void commSetRts(CommHandle handle, bool on);
void commSetDtr(CommHandle handle, bool on);

// The operating system's error number of the last failed call on this thread.
int commLastError();

} // namespace kv::platform
