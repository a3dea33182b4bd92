/*
 * Converts between UTF-8 text and filesystem paths through std::u8string, so the bytes are read as
 * UTF-8 rather than in the narrow system encoding.
 */
#include "platform/file_path.h"

namespace kv::platform {

std::filesystem::path filePath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string absolutePath(const std::string& utf8Path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(filePath(utf8Path), error);
    // When the path cannot be made absolute, the given text comes back unchanged.
    return error ? utf8Path : utf8Text(absolute);
}

} // namespace kv::platform
