#include "platform/port_map.h"

namespace kv::platform {

// Windows names every serial port itself; the device namespace form reaches COM10 and
// above too.
std::optional<std::string> resolveComName(int comNumber) {
    if (comNumber < 1)
        return std::nullopt;
    return "\\\\.\\COM" + std::to_string(comNumber);
}

} // namespace kv::platform
