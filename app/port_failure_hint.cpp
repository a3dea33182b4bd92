/*
 * Turns an errno value from opening a serial port into one line for the user. The line is the COM
 * name and the device path it resolves to (or "no device"), then a cause and remedy chosen by
 * error class. Any other error falls back to the system's own text.
 */
#include "app/port_failure_hint.h"

#include "app/port_access_note.h"
#include "platform/port_access.h"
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
    case EPERM:
        return name + " (" + device + "): " +
               permissionDeniedNote(path ? platform::portAccess(*path).groupToJoin : std::string()) + ".";
    case EBUSY:
    case EWOULDBLOCK:
        return name + " (" + device + "): busy: another program holds the port; close it and try again.";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return name + " (" + device + "): missing: no such device; check the cable, or list the ports with 'kestrovan --list-ports'.";
    // Zero means no error was recorded, so the hint stays empty and the caller shows only its
    // verdict.
    case 0:
        return {};
    default:
        return name + " (" + device + "): " + std::strerror(osError) + ".";
    }
}

} // namespace kv
