#pragma once
// The scrambling-key rule. Every byte the host scrambles or descrambles is XORed with
// keyByte(A, enabled), where A is the device address of the write frame that carries
// the byte (0 for the boot vector and for the identification bytes). The key byte K is
// the build setting KESTROVAN_SCRAMBLE_KEY; it never appears in the sources.
#include <cstdint>

namespace kv {

// The build's key byte K.
std::uint8_t scrambleKey();

// (key + address) mod 256; the address may be a whole frame address, only its low byte
// counts.
constexpr std::uint8_t keyByteWith(std::uint8_t key, std::int32_t address) {
    return static_cast<std::uint8_t>(key + static_cast<std::uint8_t>(address));
}

// (K + address) mod 256 when enabled is nonzero, else 0 (plain bytes: XOR with 0).
std::uint8_t keyByte(std::int32_t address, std::uint8_t enabled);

} // namespace kv
