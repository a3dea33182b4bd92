#pragma once
// Reading sysfs for the USB device behind a tty: the device list names ports by it, the
// station's records name the adapter by its serial number and place on the bus.
#include <filesystem>
#include <optional>
#include <string>

namespace kv::platform {

// The first line of a sysfs attribute file; empty when it is missing.
std::string firstLineOf(const std::filesystem::path& file);

// The folder of the USB device above the tty's folder in a tty class folder (the
// nearest one above its interface that has a vendor id); nothing when the tty is not
// on USB.
std::optional<std::filesystem::path> usbDeviceAbove(const std::filesystem::path& ttyDir);

} // namespace kv::platform
