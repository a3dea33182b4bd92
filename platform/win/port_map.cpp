#include "platform/port_map.h"

#include "platform/devices.h"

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

// A port the system defines a device name for, or one it lists (Wine defines no device
// names for the ports it maps, but lists them).
bool comPortIsPresent(int comNumber) {
    if (comNumber < 1)
        return false;
    const std::string name = "COM" + std::to_string(comNumber);
    wchar_t target[512] = {};
    if (QueryDosDeviceW(std::wstring(name.begin(), name.end()).c_str(), target, 512) != 0)
        return true;
    for (const auto& device : presentSerialDevices()) {
        if (device.portName == name)
            return true;
    }
    return false;
}

} // namespace kv::platform
