#include "platform/win/port_devices.h"

#include "platform/win/wide_text.h"

#include <vector>

namespace kv::platform {

HDEVINFO presentPorts() {
    DWORD count = 0;
    SetupDiClassGuidsFromNameW(L"Ports", nullptr, 0, &count);
    if (count < 1)
        return INVALID_HANDLE_VALUE;
    std::vector<GUID> classes(count);
    if (!SetupDiClassGuidsFromNameW(L"Ports", classes.data(), count, &count))
        return INVALID_HANDLE_VALUE;
    return SetupDiGetClassDevsW(&classes[0], nullptr, nullptr, DIGCF_PRESENT);
}

std::optional<std::string> portNameOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
    const HKEY key =
        SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return std::nullopt;
    wchar_t name[64] = {};
    DWORD size = sizeof name - sizeof name[0];
    DWORD type = 0;
    const LONG result =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return utf8Of(name);
}

} // namespace kv::platform
