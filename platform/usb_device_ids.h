#pragma once
// The vendor and product ids in a Windows device instance id
// ("USB\VID_0403&PID_6001\A10KZP3X", "FTDIBUS\VID_0403+PID_6001+A10KZP3XA\0000"): they
// say which USB-serial bridge a device is, and so which driver it needs. Pure text
// work, so it is checked on every system.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv::platform {

struct UsbIds {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    bool operator==(const UsbIds&) const = default;
};

// The ids at the start of the id's hardware part (after the enumerator): "VID_" and
// four hex digits, '&' or '+', "PID_" and four hex digits, then the end of that part or
// another '&' or '+' field (an interface's "&MI_00", FTDI's serial number). Letters in
// either case. None for any other id (a root hub, a serial port on the main board).
std::optional<UsbIds> usbIdsOf(std::string_view instanceId);

} // namespace kv::platform
