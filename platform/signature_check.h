#pragma once
// Checking a vendor's signature with the system's crypto library (OpenSSL's libcrypto
// on POSIX, BCrypt on Windows): ECDSA on the curve P-256 over SHA-256, the one kind of
// signature both verify with nothing further installed.
#include <cstdint>
#include <span>

namespace kv::platform {

// The size of an uncompressed P-256 public point: 0x04, then X and Y of 32 bytes each.
inline constexpr std::size_t p256PointSize = 65;
// A signature as r then s, 32 bytes each, big-endian.
inline constexpr std::size_t p256SignatureSize = 64;

// Whether signature is the signature of message by the key whose public point is given.
// False for a point that is not on the curve and when the library fails.
bool p256SignatureHolds(std::span<const std::uint8_t, p256PointSize> publicPoint,
                        std::span<const std::uint8_t> message,
                        std::span<const std::uint8_t, p256SignatureSize> signature);

} // namespace kv::platform
