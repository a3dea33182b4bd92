#pragma once
// Who may open a device, for telling a user how to get access to a port.
#include <string>

namespace kv::platform {

// The name of the group that owns the device at path (its number when it has no name);
// empty when the system grants device access by other means or the device is missing.
std::string deviceGroupOf(const std::string& path);

} // namespace kv::platform
