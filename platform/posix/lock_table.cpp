#include "platform/posix/lock_table.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace kv::platform {

std::optional<long> lockHolder(std::istream& locks, unsigned major, unsigned minor,
                               unsigned long inode) {
    // "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"; a waiter's line has "->" after
    // the number. The filesystem's major and minor are hexadecimal.
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, fileId;
        long pid = 0;
        if (!(fields >> number >> kind) || kind == "->")
            continue;
        if (!(fields >> mode >> access >> pid >> fileId))
            continue;
        unsigned fileMajor = 0, fileMinor = 0;
        unsigned long fileInode = 0;
        if (std::sscanf(fileId.c_str(), "%x:%x:%lu", &fileMajor, &fileMinor, &fileInode) != 3)
            continue;
        if (fileMajor == major && fileMinor == minor && fileInode == inode)
            return pid > 0 ? pid : 0;
    }
    return std::nullopt;
}

} // namespace kv::platform
