#pragma once
// Writing a whole buffer to a descriptor: write() may take part of it, or be cut short
// by a signal, and both must go on until every byte is out.
#include <string_view>

namespace kv::platform {

// True once every byte of bytes is written; false (errno set) on the first failure.
bool writeAll(int fd, std::string_view bytes);

} // namespace kv::platform
