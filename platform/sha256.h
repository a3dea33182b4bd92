#pragma once
// SHA-256 from the system's crypto library (OpenSSL's libcrypto on POSIX, BCrypt on
// Windows). The station's log names the image a device received by this digest, so a
// record can be matched to a build; a firmware package is named and checked by it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kv::platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The digest of bytes; nothing when the library fails.
std::optional<Sha256Digest> sha256Digest(std::span<const std::uint8_t> bytes);

// The digest of length bytes at bytes as 64 lowercase hexadecimal digits; empty when the
// library fails.
std::string sha256Hex(const std::uint8_t* bytes, std::size_t length);

} // namespace kv::platform
