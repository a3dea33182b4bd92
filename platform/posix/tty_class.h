#pragma once
// Linux serial devices read from a tty class folder in sysfs layout; the real one is
// /sys/class/tty. Tests point it at a tree of their own to try adapters this machine
// does not have.
#include "platform/devices.h"

#include <string>

namespace kv::platform {

DeviceSet serialDevicesIn(const std::string& ttyClassDir);

} // namespace kv::platform
