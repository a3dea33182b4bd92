/*
 * Lists and inspects the devices of the "Ports" setup class. presentPorts builds a device
 * information set, which callers wrap in DeviceInfoSet and enumerate, and they pass each
 * SP_DEVINFO_DATA on to portNameOf, findPortDevice or devicePropertyText. instanceIdOf reads the
 * id of a configuration manager node.
 */
#include "platform/win/port_devices.h"

#include "platform/win/wide_text.h"

#include <vector>

#include <cfgmgr32.h>

namespace kv::platform {

HDEVINFO presentPorts() {
    DWORD count = 0;
    // A call without a buffer only reports how many class GUIDs carry this name.
    SetupDiClassGuidsFromNameW(L"Ports", nullptr, 0, &count);
    if (count < 1)
        return INVALID_HANDLE_VALUE;
    std::vector<GUID> classes(count);
    if (!SetupDiClassGuidsFromNameW(L"Ports", classes.data(), count, &count))
        return INVALID_HANDLE_VALUE;
    // Only the first GUID's present devices are listed.
    return SetupDiGetClassDevsW(&classes[0], nullptr, nullptr, DIGCF_PRESENT);
}

std::optional<std::string> portNameOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
    const HKEY key =
        SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return std::nullopt;
    wchar_t name[64] = {};
    // One wchar_t less than the buffer is offered, so the zeroed last element keeps the name
    // terminated even when the stored value has no NUL.
    DWORD size = sizeof name - sizeof name[0];
    DWORD type = 0;
    const LONG result =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return utf8Of(name);
}

bool findPortDevice(HDEVINFO set, int comNumber, SP_DEVINFO_DATA& device) {
    const std::string wanted = "COM" + std::to_string(comNumber);
    // SetupDiEnumDeviceInfo needs cbSize set, so device is reset before the loop.
    device = SP_DEVINFO_DATA{};
    device.cbSize = sizeof device;
    for (DWORD member = 0; SetupDiEnumDeviceInfo(set, member, &device); ++member) {
        // An unreadable port name is an empty optional and never equals wanted.
        if (portNameOf(set, device) == wanted)
            return true;
    }
    return false;
}

std::string devicePropertyText(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    DWORD size = 0;
    // This is a sizing call, and a size of 0 means the device has no such property.
    SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, nullptr, 0, &size);
    if (size == 0)
        return {};
    // There is one wchar_t more than the reported bytes, so text stays terminated; for example, 20
    // bytes give 11 characters.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr,
                                           reinterpret_cast<BYTE*>(text.data()), size, nullptr))
        return {};
    return utf8Of(text.c_str());
}

std::string instanceIdOf(DEVINST node) {
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    // MAX_DEVICE_ID_LEN is passed as the length, which leaves id's extra last element zero.
    if (CM_Get_Device_IDW(node, id, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS)
        return {};
    return utf8Of(id);
}

} // namespace kv::platform
