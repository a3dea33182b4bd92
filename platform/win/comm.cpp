#include "platform/comm.h"

#include "platform/port_map.h"
#include "platform/win/system_error.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <windows.h>

namespace kv::platform {
namespace {

thread_local int lastError = 0;

HANDLE win32Of(CommHandle handle) {
    return reinterpret_cast<HANDLE>(handle.native());
}

bool fail() {
    lastError = transferErrnoOf(GetLastError());
    return false;
}

constexpr DWORD writeMsPerByte = 10;
constexpr DWORD writeMsConstant = 1000;

// Reads return at once with what the input queue holds; a write of n bytes may take
// 10 n + 1000 ms.
void makeImmediate(COMMTIMEOUTS& timeouts) {
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = writeMsPerByte;
    timeouts.WriteTotalTimeoutConstant = writeMsConstant;
}

// A one-byte read in this mode returns as soon as a byte arrives, or with nothing after
// timeoutMs. Overlapped reads and WaitCommEvent would be the usual way to wait, but Wine
// never completes the one on a silent port and does not wait in the other.
COMMTIMEOUTS wakingTimeouts(int timeoutMs) {
    COMMTIMEOUTS timeouts{};
    makeImmediate(timeouts);
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(timeoutMs);
    return timeouts;
}

// The byte a waking read took out of the driver's queue, kept for the next commRead.
std::mutex pendingLock;
std::map<HANDLE, unsigned char> pendingBytes;

bool takePendingByte(HANDLE handle, unsigned char& byte) {
    const std::lock_guard lock(pendingLock);
    const auto pending = pendingBytes.find(handle);
    if (pending == pendingBytes.end())
        return false;
    byte = pending->second;
    pendingBytes.erase(pending);
    return true;
}

bool hasPendingByte(HANDLE handle) {
    const std::lock_guard lock(pendingLock);
    return pendingBytes.contains(handle);
}

// The bytes waiting in the driver's input queue, or nothing when the device has gone:
// a vanished device still answers reads (with nothing), only the status call fails.
bool queuedBytes(HANDLE handle, DWORD& count) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(handle, &errors, &status))
        return fail();
    count = status.cbInQue;
    return true;
}

void escape(CommHandle handle, DWORD function) {
    // A link without modem lines (a pseudo-terminal under Wine) refuses the call with
    // ERROR_NOT_SUPPORTED; there is nothing to drive then.
    EscapeCommFunction(win32Of(handle), function);
}

} // namespace

CommHandle commOpen(int comNumber) {
    const auto name = resolveComName(comNumber);
    if (!name) {
        lastError = ENOENT;
        return invalidCommHandle;
    }
    const std::wstring wideName(name->begin(), name->end());
    const HANDLE handle = CreateFileW(wideName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        lastError = openErrnoOf(GetLastError());
        return invalidCommHandle;
    }
    return CommHandle(reinterpret_cast<std::intptr_t>(handle));
}

void commClose(CommHandle handle) {
    if (handle == invalidCommHandle)
        return;
    unsigned char dropped = 0;
    takePendingByte(win32Of(handle), dropped);
    CloseHandle(win32Of(handle));
}

bool commGetLine(CommHandle handle, LineSettings& settings) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(win32Of(handle), &dcb))
        return fail();
    settings.baudRate = dcb.BaudRate;
    settings.byteSize = dcb.ByteSize;
    settings.parity = dcb.Parity;
    settings.stopBits = dcb.StopBits;
    return true;
}

bool commSetLine(CommHandle handle, const LineSettings& settings) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(win32Of(handle), &dcb))
        return fail();
    dcb.BaudRate = settings.baudRate;
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fErrorChar = 0;
    dcb.fNull = 0;
    dcb.fAbortOnError = 0;
    // Both lines are driven only through commSetRts and commSetDtr.
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.ByteSize = settings.byteSize;
    dcb.Parity = settings.parity;
    dcb.StopBits = settings.stopBits;
    if (!SetCommState(win32Of(handle), &dcb))
        return fail();
    return true;
}

bool commSetQueueSizes(CommHandle handle, std::size_t input, std::size_t output) {
    if (!SetupComm(win32Of(handle), static_cast<DWORD>(input), static_cast<DWORD>(output)))
        return fail();
    return true;
}

bool commSetImmediateReads(CommHandle handle) {
    COMMTIMEOUTS timeouts{};
    if (!GetCommTimeouts(win32Of(handle), &timeouts))
        return fail();
    makeImmediate(timeouts);
    if (!SetCommTimeouts(win32Of(handle), &timeouts))
        return fail();
    return true;
}

long commRead(CommHandle handle, void* buffer, std::size_t size) {
    if (size == 0)
        return 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    const std::size_t taken = takePendingByte(win32Of(handle), bytes[0]) ? 1 : 0;
    if (taken == size)
        return 1;
    DWORD got = 0;
    if (!ReadFile(win32Of(handle), bytes + taken, static_cast<DWORD>(size - taken), &got,
                  nullptr)) {
        fail();
        return taken > 0 ? static_cast<long>(taken) : -1;
    }
    DWORD queued = 0;
    if (taken + got == 0 && !queuedBytes(win32Of(handle), queued))
        return -1;
    return static_cast<long>(taken + got);
}

bool commWrite(CommHandle handle, const void* data, std::size_t size) {
    DWORD written = 0;
    if (!WriteFile(win32Of(handle), data, static_cast<DWORD>(size), &written, nullptr))
        return fail();
    if (written < size) {
        lastError = ETIMEDOUT;
        return false;
    }
    return true;
}

bool commDrain(CommHandle handle) {
    if (!FlushFileBuffers(win32Of(handle)))
        return fail();
    return true;
}

WaitResult commWaitReadable(CommHandle handle, int timeoutMs) {
    const HANDLE port = win32Of(handle);
    if (hasPendingByte(port))
        return WaitResult::input;
    DWORD queued = 0;
    if (!queuedBytes(port, queued))
        return WaitResult::hangUp;
    if (queued > 0)
        return WaitResult::input;
    if (timeoutMs <= 0)
        return WaitResult::timeout;

    COMMTIMEOUTS waking = wakingTimeouts(timeoutMs);
    if (!SetCommTimeouts(port, &waking))
        return WaitResult::timeout;
    unsigned char byte = 0;
    DWORD got = 0;
    const BOOL read = ReadFile(port, &byte, 1, &got, nullptr);
    COMMTIMEOUTS immediate{};
    makeImmediate(immediate);
    SetCommTimeouts(port, &immediate);
    if (read && got == 1) {
        const std::lock_guard lock(pendingLock);
        pendingBytes[port] = byte;
        return WaitResult::input;
    }
    return queuedBytes(port, queued) ? WaitResult::timeout : WaitResult::hangUp;
}

void commSetRts(CommHandle handle, bool on) {
    escape(handle, on ? SETRTS : CLRRTS);
}

void commSetDtr(CommHandle handle, bool on) {
    escape(handle, on ? SETDTR : CLRDTR);
}

int commLastError() {
    return lastError;
}

} // namespace kv::platform
