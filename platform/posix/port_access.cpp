/*
 * Tells whether this process can open a serial device and who holds it. portAccess stats the
 * device and tests read and write access with the effective ids. When access is refused, it names
 * a group worth joining. When access is granted, it looks up the device's filesystem and inode in
 * /proc/locks and reports the holder's pid as busy. Any other failure gives the default
 * PortAccess.
 */
#include "platform/port_access.h"

#include "platform/posix/lock_table.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace kv::platform {
namespace {

bool inGroup(gid_t group) {
    if (getegid() == group)
        return true;
    // Called with size zero, getgroups returns the count of supplementary groups, which sizes the
    // buffer for the second call.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? count : 0);
    if (count > 0 && getgroups(count, groups.data()) != count)
        return false;
    for (const gid_t member : groups) {
        if (member == group)
            return true;
    }
    return false;
}

// Joining the device's group helps only when the group may read and write it and the
// owner's own bits do not decide for this user instead.
std::string helpfulGroup(const struct stat& device) {
    constexpr mode_t groupReadWrite = S_IRGRP | S_IWGRP;
    // If the effective user owns the device or is already in its group, joining the group changes
    // nothing, so no group is named.
    if ((device.st_mode & groupReadWrite) != groupReadWrite || device.st_uid == geteuid() ||
        inGroup(device.st_gid))
        return {};
    const group* entry = getgrgid(device.st_gid);
    return entry ? entry->gr_name : std::to_string(device.st_gid);
}

} // namespace

PortAccess portAccess(const std::string& devicePath) {
    struct stat device {};
    if (stat(devicePath.c_str(), &device) != 0)
        return {};
    if (faccessat(AT_FDCWD, devicePath.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EPERM
                   ? PortAccess{PortAccess::State::noPermission, helpfulGroup(device), 0}
                   : PortAccess{};
    std::ifstream locks("/proc/locks");
    const auto holder =
        lockHolder(locks, major(device.st_dev), minor(device.st_dev), device.st_ino);
    if (holder)
        return {PortAccess::State::busy, {}, *holder};
    return {};
}

} // namespace kv::platform
