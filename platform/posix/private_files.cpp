/*
 * Makes folders and empty files that only their owner can read, and puts them on disk durably.
 * makePrivateFolder creates missing parents and then the folder with mode 0700; it accepts an
 * existing folder and narrows its bits when the user owns it. createPrivateFile creates the file
 * exclusively without following links, then syncs both the file and its folder. It accepts an
 * existing file unless that file is a symbolic link. Failures return false with a reason in why.
 */
#include "platform/private_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {
namespace {

bool failed(std::string& why, const std::string& what, int error) {
    why = what + ": " + std::strerror(error);
    return false;
}

} // namespace

bool makePrivateFolder(const std::string& folder, std::string& why) {
    const std::filesystem::path path(folder);
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return failed(why, "cannot make the folder " + folder, errno);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return failed(why, "cannot use the folder " + folder, errno);
    if (!S_ISDIR(info.st_mode)) {
        why = folder + " is no folder";
        return false;
    }
    // A folder made by an earlier Kestrovan let everyone read it.
    if (info.st_uid == ::geteuid() && (info.st_mode & 077) != 0 &&
        ::chmod(folder.c_str(), 0700) != 0)
        return failed(why, "cannot narrow the access to " + folder, errno);
    return true;
}

bool createPrivateFile(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno != EEXIST)
            return failed(why, "cannot create " + path, errno);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            return failed(why, "cannot use " + path, errno);
        if (S_ISLNK(info.st_mode)) {
            why = path + " is a symbolic link: Kestrovan does not follow it";
            return false;
        }
        return true;
    }
    const bool written = ::fsync(fd) == 0;
    ::close(fd);
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path, so the current folder is the one synced.
    const int folderFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool named = folderFd >= 0 && ::fsync(folderFd) == 0;
    if (folderFd >= 0)
        ::close(folderFd);
    if (!written || !named)
        return failed(why, "cannot make " + path + " durable", errno);
    return true;
}

} // namespace kv::platform
