#pragma once
// Frames the simulated device's tests send, scrambled with key 0x20.
#include <cstdint>
#include <vector>

namespace kv::sim {

// PIC18 write frame at 0x100, 4 bytes that descramble with key 0x20 to 12 34 56 78.
inline const std::vector<std::uint8_t> write100 = {0x00, 0x01, 0x00, 0x04, 0x32,
                                                   0x14, 0x76, 0x58, 0xE7};
// The same plain bytes at 0x140, scrambled with 0x20 + 0x40.
inline const std::vector<std::uint8_t> write140 = {0x00, 0x01, 0x40, 0x04, 0x72,
                                                   0x54, 0x36, 0x18, 0xA7};
// One data byte 0xFF at the block below a version 5+ bootloader of a PIC18F258.
inline const std::vector<std::uint8_t> fix7E40 = {0x00, 0x7E, 0x40, 0x01, 0xFF, 0x42};

} // namespace kv::sim
