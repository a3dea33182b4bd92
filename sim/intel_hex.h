#pragma once
// Intel HEX text of a device's memory, for comparing a programmed device with the image
// the updater was meant to write.
#include <cstdint>
#include <string>
#include <vector>

namespace kv::sim {

// Program bytes at byte address 0 upward and EEPROM bytes at 0xF00000 (the PIC18
// convention), 16 data bytes a line; lines whose bytes are all 0xFF (erased) are left
// out. Extended linear address records (type 04) precede data past 64 KiB.
std::string toIntelHex(const std::vector<std::uint8_t>& program,
                       const std::vector<std::uint8_t>& eeprom);

} // namespace kv::sim
