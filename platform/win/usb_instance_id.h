#pragma once
// Device instance ids as Windows gives them ("USB\VID_0403&PID_6001\A10KZP3X"): which
// node is the USB device itself, and the serial number its id carries.
#include <string>
#include <string_view>

namespace kv::platform {

// A whole USB device: the USB enumerator and no interface number ("&MI_") in its
// hardware part. An FTDI port ("FTDIBUS\...") or a CDC interface ("...&MI_00") is not.
bool isUsbDeviceId(std::string_view instanceId);

// The serial number in a USB device's id; empty when the device reports none, where
// Windows makes up an id of its own with '&' in it ("5&2A3B4C&0&2").
std::string serialOfUsbDeviceId(std::string_view instanceId);

} // namespace kv::platform
