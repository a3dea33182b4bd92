#pragma once
// The device-setup stand-in: the serial devices present on this machine, each with the
// port name it is opened by and a friendly name for people. A listing takes a snapshot
// (openDeviceSet), reads it device by device (deviceAt) and drops it; the rules about
// which names make a usable listing belong to the caller.
//
// On Linux the devices are the ttys under /sys/class/tty that have a real driver: USB
// serial adapters (ttyUSB*), CDC ACM devices (ttyACM*) and built-in UARTs (ttyS*) that
// the kernel reports as really present. A device's port name is its COM name: the name
// of a port-map link to it when there is one, else the default rule's. Every port-map
// link to another character device (a pseudo-terminal, say) is listed too. The set is
// ordered by COM number.
//
// On Windows the devices are those of the setup class "Ports" (port name from each
// device's hardware key, friendly name from SetupAPI), or, when that lists none, the
// ports in HARDWARE\DEVICEMAP\SERIALCOMM by COM number.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::platform {

struct SerialDevice {
    // "COM3"; none when the device has no port name.
    std::optional<std::string> portName;
    // "FT232R USB UART (COM33)"; may be empty.
    std::string friendlyName;
};

using DeviceSet = std::vector<SerialDevice>;

// A snapshot of the present devices, or none when they cannot be listed.
std::unique_ptr<DeviceSet> openDeviceSet();

// The device at position in the set, or none past the last one.
std::optional<SerialDevice> deviceAt(const DeviceSet& set, std::size_t position);

// This machine's present serial devices (what openDeviceSet lists without a double).
DeviceSet presentSerialDevices();

// A test double: while it lives, openDeviceSet serves the given devices, in the given
// order, instead of this machine's.
class ListedDevices {
  public:
    explicit ListedDevices(DeviceSet devices);
    ~ListedDevices();
    ListedDevices(const ListedDevices&) = delete;
    ListedDevices& operator=(const ListedDevices&) = delete;

  private:
    DeviceSet devices_;
    const DeviceSet* previous_;
};

} // namespace kv::platform
