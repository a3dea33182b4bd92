#pragma once
// SHA-256 of a byte range, as 64 lowercase hexadecimal digits. The station's log names
// the image a device received by this digest, so a record can be matched to a build.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv {

std::string sha256Hex(const std::uint8_t* bytes, std::size_t length);

} // namespace kv
