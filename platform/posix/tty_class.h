#pragma once
// Linux serial devices read from a tty class folder in sysfs layout; the real one is
// /sys/class/tty. Tests point it at a tree of their own to try adapters this machine
// does not have.
#include "platform/devices.h"
#include "platform/usb_adapter.h"

#include <string>

namespace kv::platform {

DeviceSet serialDevicesIn(const std::string& ttyClassDir);

// The USB adapter above the tty ttyName ("ttyUSB0") of a tty class folder; empty
// fields when the tty is not on USB.
UsbAdapter usbAdapterIn(const std::string& ttyClassDir, const std::string& ttyName);

} // namespace kv::platform
