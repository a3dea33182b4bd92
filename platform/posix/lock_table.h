#pragma once
// The kernel's table of file locks (/proc/locks), read for the holder of one file's lock.
#include <istream>
#include <optional>

namespace kv::platform {

// The process that holds a lock on the file (major:minor of its filesystem, inode
// number) in a text laid out as /proc/locks: its pid, 0 when the lock names none (an
// open file description lock); nothing when no lock is held on the file. Processes
// still waiting for a lock do not hold it.
std::optional<long> lockHolder(std::istream& locks, unsigned major, unsigned minor,
                               unsigned long inode);

} // namespace kv::platform
