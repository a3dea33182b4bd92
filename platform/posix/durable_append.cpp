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

bool syncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    ::close(fd);
    return synced;
}

AppendResult appendLocked(int fd, const std::string& path, std::string_view header,
                          std::string_view record) {
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return failure(errno);
    // The first write into a new file: its name in the folder must last as its bytes do.
    if (info.st_size == 0 && !syncFolderOf(path))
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
                           std::string_view record, FileAccess access) {
    const bool ownerOnly = access == FileAccess::ownerOnly;
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (ownerOnly ? O_NOFOLLOW : 0),
                          ownerOnly ? 0600 : 0644);
    if (fd < 0)
        return failure(errno);
    AppendResult result = lockExclusive(fd) ? appendLocked(fd, path, header, record) : failure(errno);
    if (::close(fd) != 0 && result.ok)
        result = failure(errno);
    return result;
}

} // namespace kv::platform
