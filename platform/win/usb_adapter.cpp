#include "platform/usb_adapter.h"

#include "platform/win/port_devices.h"
#include "platform/win/usb_instance_id.h"
#include "platform/win/wide_text.h"

#include <cfgmgr32.h>

namespace kv::platform {
namespace {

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
    SP_DEVINFO_DATA device{};
    if (!findPortDevice(set.get(), comNumber, device))
        return {};
    return adapterAbove(device.DevInst);
}

} // namespace kv::platform
