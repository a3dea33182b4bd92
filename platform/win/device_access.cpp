#include "platform/device_access.h"

namespace kv::platform {

// Windows grants COM ports to every user; a refused open means another program holds it.
std::string deviceGroupOf(const std::string&) {
    return {};
}

} // namespace kv::platform
