#include "platform/scratch_file.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kv::platform {

ScratchFile openScratchFile() {
    std::error_code error;
    const auto folder = std::filesystem::temp_directory_path(error);
    if (error)
        return {};
    std::string pattern = (folder / "kestrovan-scratch-XXXXXX").string();
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    // Nameless from here on: the system frees the file with its last descriptor, also
    // when the process is killed.
    ::unlink(pattern.c_str());
    std::FILE* file = ::fdopen(fd, "w+b");
    if (!file)
        ::close(fd);
    return ScratchFile(file);
}

} // namespace kv::platform
