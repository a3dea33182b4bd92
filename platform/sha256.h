#pragma once
// SHA-256 from the system's crypto library (OpenSSL's libcrypto on POSIX, BCrypt on
// Windows). The station's log names the image a device received by this digest, so a
// record can be matched to a build.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::platform {

// The digest of length bytes at bytes as 64 lowercase hexadecimal digits; empty when the
// library fails.
std::string sha256Hex(const std::uint8_t* bytes, std::size_t length);

} // namespace kv::platform
