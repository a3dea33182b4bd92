#include "platform/usb_adapter.h"

#include "platform/escaped_controls.h"
#include "platform/port_map.h"
#include "platform/posix/sysfs_usb.h"
#include "platform/posix/tty_class.h"

namespace kv::platform {

namespace fs = std::filesystem;

UsbAdapter usbAdapterOf(int comNumber) {
    const auto devicePath = resolveComName(comNumber);
    if (!devicePath)
        return {};
    std::error_code error;
    const fs::path device = fs::canonical(*devicePath, error);
    if (error || device.parent_path() != "/dev")
        return {};
    return usbAdapterIn("/sys/class/tty", device.filename().string());
}

UsbAdapter usbAdapterIn(const std::string& ttyClassDir, const std::string& ttyName) {
    // The USB device's folder name is its bus and port path.
    const auto usb = usbDeviceAbove(fs::path(ttyClassDir) / ttyName);
    if (!usb)
        return {};
    // The device chooses its serial number: it reaches screens, logs and the result
    // server, where a control character must not drive a terminal.
    return {escapedControls(firstLineOf(*usb / "serial")), usb->filename().string()};
}

} // namespace kv::platform
