/*
 * POSIX paths are bytes, so a UTF-8 path goes to fopen unchanged and the arguments are copied as
 * given.
 */
#include "platform/file_path.h"

namespace kv::platform {

std::FILE* openFile(const std::string& utf8Path, const char* mode) {
    return std::fopen(utf8Path.c_str(), mode);
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace kv::platform
