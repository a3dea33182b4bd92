/*
 * Makes a temporary folder only its owner may enter, and sets environment variables.
 */
#include "platform/temp_dir.h"

#include <cstdlib>
#include <filesystem>

namespace kv::platform {

std::optional<std::string> makePrivateTempDir(const std::string& namePrefix) {
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path(error);
    if (error)
        return std::nullopt;
    std::string pattern = (base / (namePrefix + "-XXXXXX")).string();
    // mkdtemp replaces XXXXXX in place and creates the folder with mode 0700, so pattern ends up
    // holding the new folder's name.
    if (!mkdtemp(pattern.data()))
        return std::nullopt;
    return pattern;
}

bool setEnvironmentVariable(const std::string& name, const std::string& value) {
    // The last argument 1 overwrites a value that is already set.
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}

} // namespace kv::platform
