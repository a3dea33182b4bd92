#include "platform/usb_adapter.h"

#include "platform/win/port_devices.h"
#include "platform/win/usb_instance_id.h"
#include "platform/win/wide_text.h"

#include <cfgmgr32.h>

namespace kv::platform {
namespace {

std::string instanceIdOf(DEVINST node) {
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    if (CM_Get_Device_IDW(node, id, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS)
        return {};
    return utf8Of(id);
}

std::string locationOf(DEVINST node) {
    wchar_t text[256] = {};
    ULONG size = sizeof text - sizeof text[0];
    if (CM_Get_DevNode_Registry_PropertyW(node, CM_DRP_LOCATION_INFORMATION, nullptr, text, &size,
                                          0) != CR_SUCCESS)
        return {};
    return utf8Of(text);
}

// The port's node and then its parents, up to the first that is a whole USB device: an
// FTDI port's parent, a CDC interface's composite device.
UsbAdapter adapterAbove(DEVINST node) {
    for (int depth = 0; depth < 8; ++depth) {
        const std::string id = instanceIdOf(node);
        if (isUsbDeviceId(id))
            return {serialOfUsbDeviceId(id), locationOf(node)};
        DEVINST parent = 0;
        if (CM_Get_Parent(&parent, node, 0) != CR_SUCCESS)
            break;
        node = parent;
    }
    return {};
}

} // namespace

UsbAdapter usbAdapterOf(int comNumber) {
    const DeviceInfoSet set(presentPorts());
    if (!set.valid())
        return {};
    const std::string wanted = "COM" + std::to_string(comNumber);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD member = 0; SetupDiEnumDeviceInfo(set.get(), member, &device); ++member) {
        if (portNameOf(set.get(), device) == wanted)
            return adapterAbove(device.DevInst);
    }
    return {};
}

} // namespace kv::platform
