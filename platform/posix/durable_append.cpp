#include "platform/durable_append.h"

#include "platform/posix/write_all.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {
namespace {

AppendResult failure(int error) {
    return {false, std::strerror(error)};
}

bool lockExclusive(int fd) {
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

AppendResult appendLocked(int fd, std::string_view header, std::string_view record) {
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return failure(errno);
    std::string bytes;
    if (info.st_size == 0)
        bytes = header;
    bytes += record;
    // With O_APPEND the single write lands whole at the end of the file.
    if (writeAll(fd, bytes) && fsync(fd) == 0)
        return {true, {}};
    const int error = errno;
    // A disk that filled up mid-record must not leave half a record behind.
    if (ftruncate(fd, info.st_size) == 0)
        fsync(fd);
    return failure(error);
}

} // namespace

AppendResult appendDurably(const std::string& path, std::string_view header,
                           std::string_view record) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure(errno);
    AppendResult result = lockExclusive(fd) ? appendLocked(fd, header, record) : failure(errno);
    if (::close(fd) != 0 && result.ok)
        result = failure(errno);
    return result;
}

} // namespace kv::platform
