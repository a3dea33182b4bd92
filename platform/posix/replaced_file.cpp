/*
 * Replaces a file's contents atomically. It writes a uniquely named temporary file beside the
 * target, syncs it, renames it over the target, then syncs the folder so the rename lasts. The
 * first step that fails sets the reason in why. If the rename has not happened, the temporary file
 * is removed and the old file stays as it was.
 */
#include "platform/replaced_file.h"

#include "platform/posix/write_all.h"
#include "platform/station_identity.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {
namespace {

bool writeFailed(std::string& why, const std::string& what, int error) {
    why = what + ": " + std::strerror(error);
    return false;
}

std::string replacedFolder(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

} // namespace

bool replaceFile(const std::string& path, std::string_view contents, std::string& why) {
    // The unique id keeps concurrent writers from colliding on one temporary name.
    const std::string temporary = path + "." + newUniqueId() + ".part";
    // O_EXCL with O_NOFOLLOW: a name someone else made (a file, a link) fails the write
    // instead of being written through.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return writeFailed(why, "cannot create " + temporary, errno);
    struct stat old {};
    bool written = true;
    int error = 0;
    std::string what = "cannot write " + temporary;
    // An existing regular file lends its permission bits, so the replacement keeps its mode;
    // otherwise 0666 reduced by the umask applies.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(fd, old.st_mode & 07777) != 0) {
        written = false;
        error = errno;
        what = "cannot give " + temporary + " the permissions of " + path;
    }
    if (written && (!writeAll(fd, contents) || ::fsync(fd) != 0)) {
        written = false;
        error = errno;
    }
    // close can report a deferred write error, so its failure counts here, but only when nothing
    // failed earlier.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
        what = "cannot replace " + path;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return writeFailed(why, what, error);
    }
    const int folderFd = ::open(replacedFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return writeFailed(why, "cannot open the folder of " + path, errno);
    const bool durable = ::fsync(folderFd) == 0;
    // errno is saved here, before close can overwrite it.
    error = errno;
    ::close(folderFd);
    return durable || writeFailed(why, "cannot put the folder of " + path + " on the disk", error);
}

} // namespace kv::platform
