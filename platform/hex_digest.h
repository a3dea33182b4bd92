#pragma once
// A digest's bytes as lowercase hexadecimal digits, as the backends of sha256.h give it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::platform {

std::string lowercaseHex(const std::uint8_t* bytes, std::size_t length);

} // namespace kv::platform
