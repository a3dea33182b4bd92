#include "platform/adapter_driver.h"

#include "platform/win/port_devices.h"

namespace kv::platform {
namespace {

// A DWORD value of the device's hardware key (its Device Parameters), where a serial
// driver's installation puts the settings its port properties page changes.
std::optional<DWORD> deviceParameter(HDEVINFO set, SP_DEVINFO_DATA& device, const wchar_t* name) {
    const HKEY key =
        SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return std::nullopt;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG result =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

// The device's problem code, or 0 when Device Manager shows none.
ULONG problemOf(DEVINST node) {
    ULONG status = 0;
    ULONG problem = 0;
    if (CM_Get_DevNode_Status(&status, &problem, node, 0) != CR_SUCCESS)
        return 0;
    return (status & DN_HAS_PROBLEM) ? problem : 0;
}

} // namespace

std::optional<int> adapterLatencyTimerMs(int comNumber) {
    const DeviceInfoSet set(presentPorts());
    SP_DEVINFO_DATA device{};
    if (!set.valid() || !findPortDevice(set.get(), comNumber, device))
        return std::nullopt;
    const auto latency = deviceParameter(set.get(), device, L"LatencyTimer");
    // FTDI's page offers 1 to 255 ms; anything else is no setting of that driver.
    if (!latency || *latency < 1 || *latency > 255)
        return std::nullopt;
    return static_cast<int>(*latency);
}

std::vector<DriverlessUsbDevice> driverlessUsbDevices() {
    std::vector<DriverlessUsbDevice> devices;
    // Every class: a bridge without its driver is in no class of its own yet.
    const DeviceInfoSet set(
        SetupDiGetClassDevsW(nullptr, L"USB", nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT));
    if (!set.valid())
        return devices;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD member = 0; SetupDiEnumDeviceInfo(set.get(), member, &device); ++member) {
        const ULONG problem = problemOf(device.DevInst);
        // A device that works has a function driver, its "Service"; one whose driver was
        // never installed has none, with or without a problem code.
        if (problem == 0 && !devicePropertyText(set.get(), device, SPDRP_SERVICE).empty())
            continue;
        std::string description = devicePropertyText(set.get(), device, SPDRP_FRIENDLYNAME);
        if (description.empty())
            description = devicePropertyText(set.get(), device, SPDRP_DEVICEDESC);
        devices.push_back({instanceIdOf(device.DevInst), std::move(description), problem});
    }
    return devices;
}

} // namespace kv::platform
