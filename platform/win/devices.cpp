#include "platform/devices.h"

#include "platform/win/port_devices.h"
#include "platform/win/wide_text.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

#include <windows.h>

#include <setupapi.h>

namespace kv::platform {
namespace {

// The devices of the setup class "Ports", in the order SetupAPI gives them.
DeviceSet setupApiPorts() {
    DeviceSet devices;
    const DeviceInfoSet set(presentPorts());
    if (!set.valid())
        return devices;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD member = 0; SetupDiEnumDeviceInfo(set.get(), member, &device); ++member)
        devices.push_back({portNameOf(set.get(), device),
                           devicePropertyText(set.get(), device, SPDRP_FRIENDLYNAME)});
    return devices;
}

// The serial ports the drivers registered in HARDWARE\DEVICEMAP\SERIALCOMM (name: the
// driver's device, data: the COM name), by COM number. Ports without a setup class
// entry (and every port under Wine) are found only here.
DeviceSet serialCommPorts() {
    DeviceSet devices;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return devices;
    std::multimap<long, SerialDevice> byNumber;
    for (DWORD index = 0;; ++index) {
        wchar_t device[256] = {};
        wchar_t comName[64] = {};
        DWORD deviceLength = 255;
        DWORD comSize = sizeof comName - sizeof comName[0];
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, device, &deviceLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(comName), &comSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        const std::string name = utf8Of(comName);
        const std::string_view digits =
            std::string_view(name).substr(std::min<std::size_t>(3, name.size()));
        const long number = std::strtol(std::string(digits).c_str(), nullptr, 10);
        byNumber.emplace(number,
                         SerialDevice{name, "Serial port " + utf8Of(device) + " (" + name + ")"});
    }
    RegCloseKey(key);
    for (auto& [number, port] : byNumber)
        devices.push_back(std::move(port));
    return devices;
}

} // namespace

DeviceSet presentSerialDevices() {
    DeviceSet devices = setupApiPorts();
    return devices.empty() ? serialCommPorts() : devices;
}

} // namespace kv::platform
