#include "app/port_failure_hint.h"

#include "platform/port_map.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>

namespace kv {
namespace {

std::string groupOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return {};
    const group* owner = getgrgid(info.st_gid);
    return owner ? owner->gr_name : std::to_string(info.st_gid);
}

} // namespace

std::string portFailureHint(int comNumber, int osError) {
    const std::string name = "COM" + std::to_string(comNumber);
    const auto path = platform::resolveComName(comNumber);
    const std::string device = path ? *path : std::string("no device");
    switch (osError) {
    case EACCES:
    case EPERM: {
        const std::string group = path ? groupOf(*path) : std::string();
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
