/*
 * Turns Windows error codes into errno values and readable messages. openErrnoOf maps the failures
 * of opening a device and hands any other code to transferErrnoOf. systemMessageOf asks the system
 * for its text and trims it to one line.
 */
#include "platform/win/system_error.h"

#include "platform/win/wide_text.h"

#include <cerrno>

namespace kv::platform {

int openErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    // ERROR_ACCESS_DENIED is caught here as EBUSY, so it becomes EIO only when transferErrnoOf is
    // called directly.
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        return EBUSY;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_UNIT:
        return ENODEV;
    default:
        return transferErrnoOf(error);
    }
}

int transferErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_NOT_READY:
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_ACCESS_DENIED:
    case ERROR_OPERATION_ABORTED:
    case ERROR_INVALID_HANDLE:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
        return EIO;
    case ERROR_SEM_TIMEOUT:
        return ETIMEDOUT;
    case ERROR_NOT_SUPPORTED:
        return ENOTSUP;
    default:
        // Any code not listed, zero included, becomes EINVAL.
        return EINVAL;
    }
}

std::string systemMessageOf(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When FormatMessageW fails it returns 0, the message stays empty and the numbered fallback
    // below applies.
    std::wstring message = length && text ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    // Drops the trailing line break and full stop, so a text ending ".\r\n" loses all three
    // characters.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    if (message.empty())
        return "system error " + std::to_string(error);
    return utf8Of(message);
}

} // namespace kv::platform
