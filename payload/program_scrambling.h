#pragma once
// How the program bytes of a scrambled image are stored: each byte XORed with the key
// of the write frame that will carry it. Frames carry blockSize bytes starting at image
// offsets that are multiples of blockSize, at device address offset / bytesPerAddress.
// Header-only so that the build-time packer, which cannot link the payload library it
// helps to build, uses the very same rule.
#include <cstdint>
#include <span>

#include "payload/key_rule.h"

namespace kv {

// Write-frame layout of the family a catalogue column belongs to.
struct BlockGeometry {
    std::int32_t blockSize;
    std::int32_t bytesPerAddress;
};

// PIC18 parts: one byte per address, 64-byte blocks. 16-bit parts (PIC24H/dsPIC33F):
// two image bytes per address unit, blocks of 128 address units.
inline constexpr BlockGeometry pic18Blocks{64, 1};
inline constexpr BlockGeometry wordBlocks{256, 2};

// Columns 6 and 7 hold the 16-bit parts; every other column a PIC18 part.
constexpr BlockGeometry blockGeometryOfColumn(std::int32_t column) {
    return (column == 6 || column == 7) ? wordBlocks : pic18Blocks;
}

// Device address of the frame that carries image byte `offset`.
constexpr std::int32_t frameAddressOf(std::int32_t offset, BlockGeometry geometry) {
    return offset / geometry.blockSize * geometry.blockSize / geometry.bytesPerAddress;
}

// Scrambles (or, applied again, descrambles) program bytes in place with key K.
constexpr void scrambleProgramBytes(std::span<std::uint8_t> bytes, BlockGeometry geometry,
                                    std::uint8_t key) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= keyByteWith(key, frameAddressOf(static_cast<std::int32_t>(i), geometry));
}

} // namespace kv
