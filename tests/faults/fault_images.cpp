/*
 * Builds the two device families of the fault matrix and derives what a simulated device should
 * hold after updating each one. Both families share one reset vector and one device board and
 * preparation pair. That pair is written into the program's identification and reported by
 * identityFor, so image and device match. The family's fixAddress, bytesPerAddress and blockBytes
 * turn image offsets into device addresses for the expected memory and the write frames.
 */
#include "tests/faults/fault_images.h"

namespace kv::test {
namespace {

const Bytes resetVector{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
constexpr std::uint8_t deviceBoard = 2;
constexpr std::uint8_t devicePrep = 3;

} // namespace

FamilyImage pic18Image() {
    // The fields are, in order: name, device code, bootloader version, catalogue column,
    // identification offset, boot vector, fix address, bytes per address, block bytes, program,
    // EEPROM. The program is 4 * 64 + 20 = 276 bytes, so its last block holds 20 bytes.
    FamilyImage family{"PIC18", 0x42, 5, 0, 14, {0x40, 0xEF, 0x3F, 0xF0}, 0x7E40, 1, 64, {}, {}};
    family.program = makeProgram(4 * 64 + 20, family.identOffset, deviceBoard, devicePrep, 31);
    family.eeprom = {0x10, 0x21, 0x32, 0x43};
    return family;
}

FamilyImage sixteenBitImage() {
    // The program is 4 * 256 + 128 = 1152 bytes. With 2 bytes per address, its fifth block starts
    // at 4 * 256 / 2 = 0x200.
    FamilyImage family{
        "16-bit", 0xFD, 9,   7,  1024, {0x00, 0x54, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00},
        0x15380,  2,    256, {}, {}};
    family.program = makeProgram(4 * 256 + 128, family.identOffset, deviceBoard, devicePrep, 32);
    return family;
}

FamilyImage withProgram(FamilyImage family, std::size_t length) {
    // A different seed from either family's own program, so the new bytes differ from the earlier
    // image.
    family.program = makeProgram(length, family.identOffset, deviceBoard, devicePrep, 33);
    family.eeprom.clear();
    return family;
}

void placeFamilyImage(const FamilyImage& family) {
    placeTestImage(0, family.column, family.program, resetVector, family.eeprom);
}

sim::Identity identityFor(const FamilyImage& family) {
    sim::Identity identity;
    identity.deviceCode = family.deviceCode;
    identity.biosVersion = family.biosVersion;
    identity.boardIndex = deviceBoard;
    identity.prepCode = devicePrep;
    return identity;
}

Bytes expectedProgramMemory(const FamilyImage& family, std::size_t memoryBytes) {
    // The fix block's byte offset is fixAddress times bytesPerAddress: 0x7E40 for PIC18, and
    // 0x15380 * 2 = 0x2A700 for the 16-bit family. No range is left untouched.
    return expectedMemory({memoryBytes,
                           family.program,
                           family.program.size(),
                           family.bootVector,
                           std::size_t{family.fixAddress} * family.bytesPerAddress,
                           family.blockBytes,
                           resetVector,
                           {}});
}

Bytes expectedEeprom(const FamilyImage& family, std::size_t eepromBytes) {
    Bytes eeprom(eepromBytes, 0xFF);
    // Requires eepromBytes to be at least the image's EEPROM size, since the copy is not bounded.
    std::copy(family.eeprom.begin(), family.eeprom.end(), eeprom.begin());
    return eeprom;
}

std::uint32_t blockAddress(const FamilyImage& family, std::size_t block) {
    // Converts a byte offset to address units. For example, block 4 is at 256 for PIC18 and 4 *
    // 256 / 2 = 512 for the 16-bit family.
    return static_cast<std::uint32_t>(block * family.blockBytes / family.bytesPerAddress);
}

std::size_t programBlockCount(const FamilyImage& family) {
    // Rounds up, so 276 bytes in 64-byte blocks give 5 frames.
    return (family.program.size() + family.blockBytes - 1) / family.blockBytes;
}

} // namespace kv::test
