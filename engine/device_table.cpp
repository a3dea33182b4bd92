/*
 * Maps each DeviceCode the engine serves to one constant row, and derives the engine's memory
 * geometry from it. findDeviceRow scans the table in order and returns a pointer into it, or
 * nullptr. setDeviceGeometry always resets bytesPerAddress and both bootloader sizes from the
 * version's band. Only when the code has a row with a vector in that band does it also copy the
 * vector into engine state and, for 16-bit rows, set two bytes per address.
 */
#include "engine/device_table.h"

#include "engine/engine_state.h"

namespace kv {
namespace {

// Only the first four bytes count: length 4, with the rest of the eight-byte array zeroed.
constexpr BootVector vector4(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return {{b0, b1, b2, b3, 0, 0, 0, 0}, 4};
}
// Length 0 makes setDeviceGeometry return early, so engine.bootVector and bootVectorLength keep
// their previous contents.
constexpr BootVector noVector{{}, 0};
constexpr BootVector vector16k64{{0x00, 0xA8, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}, 8};
constexpr BootVector vector16k128{{0x00, 0x54, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}, 8};

// Short aliases so that each row fits on one line.
constexpr auto pic18 = DeviceFamily::pic18;
constexpr auto bit16 = DeviceFamily::sixteenBit;
constexpr auto sizeB = Reserved::bootloaderSize;
constexpr auto sizeJ = Reserved::bootloaderSizeJ;
constexpr auto block = Reserved::oneBlock;

// Every DeviceCode served. Columns: code, part, text shown when found, family,
// payload catalogue column, memory top (address units; for the 16-bit family the
// bootloader's start), what is reserved below the top, K80 rules (padded last block,
// shortened reset vector), boot vector for bootloader versions >= 5, and for <= 4.
constexpr std::array<DeviceRow, 11> deviceTable{{
    {0x42, "PIC18F258", "Found 258", pic18, 0, 0x8000, sizeB, false,
     vector4(0x40, 0xEF, 0x3F, 0xF0), vector4(0x80, 0xEF, 0x3F, 0xF0)},
    {0x43, "PIC18F2580", "Found 2580", pic18, 1, 0x8000, sizeB, false,
     vector4(0x40, 0xEF, 0x3F, 0xF0), vector4(0x80, 0xEF, 0x3F, 0xF0)},
    {0x44, "PIC18F2480", "Found 2480", pic18, 2, 0x4000, sizeB, false,
     vector4(0x40, 0xEF, 0x1F, 0xF0), vector4(0x80, 0xEF, 0x1F, 0xF0)},
    {0x45, "PIC18F248", "Found 248", pic18, 3, 0x4000, sizeB, false,
     vector4(0x40, 0xEF, 0x1F, 0xF0), vector4(0x80, 0xEF, 0x1F, 0xF0)},
    {0x46, "PIC18F2320", "Found 2320", pic18, 4, 0x2000, sizeB, false,
     vector4(0x80, 0xEF, 0x0F, 0xF0), vector4(0x80, 0xEF, 0x0F, 0xF0)},
    {0x47, "PIC18F25K80", "Found 18F25k80", pic18, 8, 0x8000, sizeB, true,
     vector4(0x40, 0xEF, 0x3F, 0xF0), noVector},
    {0x48, "PIC18F26K80", "Found 18F26k80", pic18, 9, 0x10000, sizeB, true,
     vector4(0x40, 0xEF, 0x7F, 0xF0), noVector},
    {0xC7, "PIC18F24J10", "Found 24j10", pic18, 5, 0x4000, sizeJ, false,
     vector4(0x00, 0xEF, 0x1E, 0xF0), vector4(0x00, 0xEF, 0x1E, 0xF0)},
    {0xFC, "dsPIC33FJ64", "Found 33FJ64", bit16, 6, 0xA800, block, false, vector16k64, vector16k64},
    {0xFE, "PIC24HJ64", "Found 24HJ64", bit16, 6, 0xA800, block, false, vector16k64, vector16k64},
    {0xFD, "dsPIC33FJ128 / PIC24HJ128", "Found 33FJ128 - 24HJ128", bit16, 7, 0x15400, block, false,
     vector16k128, vector16k128},
}};

// Versions 5 and up take the upperBand vector and bootloaderSizeUpperBand (448). Version 4 and
// below take lowerBand and 320.
constexpr std::uint8_t firstUpperBandVersion = 5;
constexpr std::int32_t sixteenBitBytesPerAddress = 2;

} // namespace

// The table's codes are all distinct, so the first match is the only one.
const DeviceRow* findDeviceRow(std::uint8_t code) {
    for (const DeviceRow& row : deviceTable) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

void setDeviceGeometry(std::uint8_t code, std::uint8_t biosVersion) {
    const bool upperBand = biosVersion >= firstUpperBandVersion;
    // The sizes are set before the lookup, so even an unknown code leaves them matching the
    // version's band.
    engine.bytesPerAddress = 1;
    engine.bootloaderSizeJ = bootloaderSizeJValue;
    engine.bootloaderSize = upperBand ? bootloaderSizeUpperBand : bootloaderSizeLowerBand;
    const DeviceRow* row = findDeviceRow(code);
    // For an unknown code only the sizes change. The vector fields and bytesPerAddress 1 stay as
    // set above.
    if (!row)
        return;
    const BootVector& vector = upperBand ? row->upperBand : row->lowerBand;
    // This is reached by the K80 rows (0x47, 0x48) with a version of 4 or less, since their
    // lowerBand is noVector.
    if (vector.length == 0)
        return;
    engine.bootVector = vector.bytes;
    engine.bootVectorLength = vector.length;
    // All three 16-bit rows carry a vector in both bands, so for them this is always reached and
    // the value becomes 2.
    if (row->family == DeviceFamily::sixteenBit)
        engine.bytesPerAddress = sixteenBitBytesPerAddress;
}

} // namespace kv
