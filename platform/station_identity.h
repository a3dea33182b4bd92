#pragma once
// What names a station and its records across a factory: the machine's host name, and
// identifiers unique across machines for records that may be sent twice but stored once.
#include <string>

namespace kv::platform {

// The machine's host name; "" when the system gives none.
std::string hostName();

// A random (version 4) UUID in its usual text form, from the system's generator.
std::string newUniqueId();

} // namespace kv::platform
