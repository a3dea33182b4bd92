#pragma once
// The microcontrollers the bootloader dialogue serves: one row per DeviceCode with its
// part, its name text, its family, its memory top and its boot vectors per bootloader
// band; setDeviceGeometry and the per-code step of a run.
#include "engine/controls.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kv {

enum class DeviceFamily { pic18, sixteenBit };

// What is reserved below memoryTop.
enum class Reserved { bootloaderSize, bootloaderSizeJ, oneBlock };

struct BootVector {
    std::array<std::uint8_t, 8> bytes;
    std::int32_t length; // 0: no vector for this band
};

struct DeviceRow {
    std::uint8_t code;
    std::string_view part;
    std::string_view foundText;
    DeviceFamily family;
    int column;
    std::int32_t memoryTop; // address units
    Reserved reserved;
    bool k80Rules;
    BootVector upperBand; // BiosVersion >= 5
    BootVector lowerBand; // BiosVersion <= 4
};

// The row of code, or nullptr for a code the engine does not serve.
const DeviceRow* findDeviceRow(std::uint8_t code);

// Bootloader sizes at the top of PIC18 program memory.
inline constexpr std::int32_t bootloaderSizeUpperBand = 448;
inline constexpr std::int32_t bootloaderSizeLowerBand = 320;
inline constexpr std::int32_t bootloaderSizeJValue = 1088;
inline constexpr std::int32_t pic18BlockSize = 64;
inline constexpr std::int32_t sixteenBitBlockUnits = 128;

// Sets bytesPerAddress, bootloaderSize, bootloaderSizeJ and, when the code has a vector
// in the version's band, bootVector and bootVectorLength.
void setDeviceGeometry(std::uint8_t code, std::uint8_t biosVersion);

// A run's geometry: write block size in bytes, the first address (in address units)
// image data must not reach, the image bytes to send.
struct RunGeometry {
    std::int32_t blockSize = pic18BlockSize;
    std::int32_t programLimit = 0;
    std::int32_t sendLength = 0;
};

// The per-code step of a run, for the DeviceCode in the engine state with the selected
// image in place: on true the run goes on with geometry filled in and padLastBlock
// set; on false a failure was shown and the run ends with 0.
bool applyDeviceStep(StatusBarControl& statusBar, RunGeometry& geometry);

} // namespace kv
