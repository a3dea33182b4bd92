#pragma once
// Appending a record to a file that must keep it through a crash or a power loss: the
// station's log, where nothing that reads as a verdict may show before its record is on
// the disk.
#include <string>
#include <string_view>

namespace kv::platform {

struct AppendResult {
    bool ok = false;
    std::string reason; // the system's text for the failure; empty when ok
};

// Who may read a file that appendDurably creates. A file of the owner's only is never
// opened through a symbolic link either.
enum class FileAccess { everyoneReads, ownerOnly };

// Appends record to the file at path (created when missing, the owner writing, with
// access), preceded by header when the file is empty, in one write, and flushes it to
// the disk before returning (on POSIX systems the folder of a new file too, so that its
// name survives a power loss). An empty record only makes sure the file exists with its
// header. On a failure the file is cut back to the size measured before the write, so
// no part of a record stays; a file whose size could not be measured is never cut.
// Appenders in several processes (two stations writing one log) take turns through a
// lock on the file, so one never cuts away another's record.
AppendResult appendDurably(const std::string& path, std::string_view header,
                           std::string_view record,
                           FileAccess access = FileAccess::everyoneReads);

} // namespace kv::platform
