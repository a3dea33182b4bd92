#pragma once
// The serial device service: the few operations the serial driver needs from the
// operating system, with the meaning of the Windows communication functions they stand
// in for. Every call is non-blocking except commWrite (bounded by its time-out) and
// commDrain. Failures return false or -1 and keep the operating system's error number
// for commLastError().
#include <cstddef>
#include <cstdint>

namespace kv::platform {

using CommHandle = int;
constexpr CommHandle invalidCommHandle = -1;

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
// Reads return at once with what is waiting.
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
