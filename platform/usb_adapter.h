#pragma once
// The USB adapter behind a COM port, for records that must name the fixture a device
// was programmed on: the adapter's serial number and its place on the USB bus. Linux
// reads them from sysfs, Windows from SetupAPI (the USB device above the port's node).
#include <string>

namespace kv::platform {

struct UsbAdapter {
    std::string serialNumber; // "A10KZP3X"; empty when the adapter reports none
    // "1-1.4": bus and port path; Windows: "Port_#0004.Hub_#0001"
    std::string location;
};

// The adapter of COM<comNumber>; both fields empty when the port is no USB adapter
// (a built-in UART, a pseudo-terminal) or is not present.
UsbAdapter usbAdapterOf(int comNumber);

} // namespace kv::platform
