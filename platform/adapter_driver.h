#pragma once
// What the driver of a USB-serial adapter does that Kestrovan cannot change without an
// administrator, read so that the user can be told. Windows: FTDI's driver holds every
// short reply for its latency timer (16 ms unless changed), one wait per block; a bridge
// whose driver is not installed shows no COM port at all. Linux asks each driver for low
// latency when it opens a port, and its kernel drives every common bridge: nothing to
// read there.
#include <optional>
#include <string>
#include <vector>

namespace kv::platform {

// The latency timer, in ms, that the driver of COM<comNumber> keeps in its device's
// parameters ("LatencyTimer" in the Device Parameters key of FTDI's port); none when the
// port's driver keeps none, the port is not present, or the system is not Windows.
std::optional<int> adapterLatencyTimerMs(int comNumber);

// A USB device (or an interface of one) that is present but has no working driver.
struct DriverlessUsbDevice {
    // "USB\VID_1A86&PID_7523\5&2A3B4C&0&2"
    std::string instanceId;
    // What the device calls itself ("USB2.0-Serial"); may be empty.
    std::string description;
    // The problem code Device Manager shows for it (28: its driver is not installed; 22:
    // disabled); 0 when it has no function driver and no code.
    unsigned long problem = 0;
};

// The present USB devices and interfaces without a working driver; empty when there are
// none, they cannot be listed, or the system is not Windows.
std::vector<DriverlessUsbDevice> driverlessUsbDevices();

} // namespace kv::platform
