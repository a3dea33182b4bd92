#include "app/port_failure_hint.h"

#include "platform/device_access.h"
#include "platform/port_map.h"

#include <cerrno>
#include <cstring>

namespace kv {

std::string portFailureHint(int comNumber, int osError) {
    const std::string name = "COM" + std::to_string(comNumber);
    const auto path = platform::resolveComName(comNumber);
    const std::string device = path ? *path : std::string("no device");
    switch (osError) {
    case EACCES:
    case EPERM: {
        const std::string group = path ? platform::deviceGroupOf(*path) : std::string();
        if (group.empty())
            return name + " (" + device + "): permission denied.";
        return name + " (" + device + "): permission denied: the device belongs to group '" + group +
               "'; join it with 'sudo usermod -aG " + group + " $USER' and log in again.";
    }
    case EBUSY:
    case EWOULDBLOCK:
        return name + " (" + device + "): busy: another program holds the port; close it and try again.";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return name + " (" + device + "): missing: no such device; check the cable, or list the ports with 'kestrovan --list-ports'.";
    case 0:
        return {};
    default:
        return name + " (" + device + "): " + std::strerror(osError) + ".";
    }
}

} // namespace kv
