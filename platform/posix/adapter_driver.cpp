#include "platform/adapter_driver.h"

namespace kv::platform {

// The port is opened with the driver's low-latency flag; its driver keeps no timer of
// its own to read.
std::optional<int> adapterLatencyTimerMs(int) {
    return std::nullopt;
}

// The kernel carries the drivers of every common USB-serial bridge.
std::vector<DriverlessUsbDevice> driverlessUsbDevices() {
    return {};
}

} // namespace kv::platform
