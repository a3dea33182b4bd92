/*
 * Names the group that owns a file, by group name or by numeric id when the group database has no
 * entry for it; gives the empty text when stat fails.
 */
#include "platform/device_access.h"

#include <grp.h>
#include <sys/stat.h>

namespace kv::platform {

std::string deviceGroupOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return {};
    const group* owner = getgrgid(info.st_gid);
    return owner ? owner->gr_name : std::to_string(info.st_gid);
}

} // namespace kv::platform
