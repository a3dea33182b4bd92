#include "platform/port_map.h"

#include <string>
#include <windows.h>

namespace kv::platform {

// Windows names every serial port itself; the device namespace form reaches COM10 and
// above too.
std::optional<std::string> resolveComName(int comNumber) {
    if (comNumber < 1)
        return std::nullopt;
    return "\\\\.\\COM" + std::to_string(comNumber);
}

bool comPortIsPresent(int comNumber) {
    if (comNumber < 1)
        return false;
    wchar_t target[512] = {};
    const std::wstring name = L"COM" + std::to_wstring(comNumber);
    return QueryDosDeviceW(name.c_str(), target, 512) != 0;
}

} // namespace kv::platform
