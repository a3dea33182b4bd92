#pragma once
// The two device families of the fault matrix: a small test image of a few blocks in its
// catalogue slot, the simulated device it is meant for, and the memory that device must
// hold after a complete update.
#include "sim/sim_config.h"
#include "tests/engine/engine_harness.h"

#include <cstdint>
#include <string>

namespace kv::test {

struct FamilyImage {
    std::string name;
    std::uint8_t deviceCode;
    std::uint8_t biosVersion;
    int column;
    std::int32_t identOffset; // where the image carries its board and preparation
    Bytes bootVector;         // as the device holds it
    std::uint32_t fixAddress; // the "Fix Program" block, address units
    std::uint32_t bytesPerAddress;
    std::uint32_t blockBytes; // image bytes per write frame
    Bytes program;
    Bytes eeprom;
};

// PIC18F258 with bootloader 5: four full 64-byte blocks, a short last block at 0x100,
// "Fix Program" at 0x7E40, and four EEPROM bytes.
FamilyImage pic18Image();
// dsPIC33FJ128 with bootloader 9 (identification record): four full 256-byte blocks, a
// half block at address 0x200, "Fix Program" at 0x15380; no EEPROM.
FamilyImage sixteenBitImage();

// The same family with another program (and no EEPROM).
FamilyImage withProgram(FamilyImage family, std::size_t length);

// Puts the image into its catalogue slot.
void placeFamilyImage(const FamilyImage& family);

sim::Identity identityFor(const FamilyImage& family);

// Program memory the device holds after a complete update of the image.
Bytes expectedProgramMemory(const FamilyImage& family, std::size_t memoryBytes);
// Its EEPROM: the image's bytes, the rest erased.
Bytes expectedEeprom(const FamilyImage& family, std::size_t eepromBytes);

// Address (address units) of the write frame that starts at image block `block`.
std::uint32_t blockAddress(const FamilyImage& family, std::size_t block);
// Number of write frames of the program (full blocks and the last one).
std::size_t programBlockCount(const FamilyImage& family);

} // namespace kv::test
