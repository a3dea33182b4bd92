#include "platform/port_access.h"

namespace kv::platform {

// Windows grants COM ports to every user, and tells who holds a port only by refusing
// the open; the open itself says what is wrong.
PortAccess portAccess(const std::string&) {
    return {};
}

} // namespace kv::platform
