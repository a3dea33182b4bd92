#pragma once
// The microcontrollers a simulated bootloader can be: how much program memory each has,
// where its resident bootloader lives and how big its data EEPROM is. This is the
// device's own view of itself, kept apart from anything the updater computes.
#include <cstdint>
#include <optional>

namespace kv::sim {

enum class Family : std::uint8_t {
    Pic18,   // one address unit is one byte, write blocks of 64 bytes
    Pic16Bit // one address unit is two image bytes, write blocks of 256 bytes
};

struct DeviceModel {
    std::uint8_t deviceCode;
    const char* part;
    Family family;
    // PIC18: size of program flash; 16-bit family: first address of the bootloader.
    // Address units.
    std::uint32_t memoryTop;
    // First address past program flash, address units.
    std::uint32_t flashEnd;
};

// The model for a device code, or nothing for a code no part of this family reports.
std::optional<DeviceModel> findDeviceModel(std::uint8_t deviceCode);

// Image bytes per address unit: 1 for PIC18, 2 for the 16-bit family.
std::uint32_t bytesPerAddress(const DeviceModel& model);

// Largest data length a write frame may carry (64 or 256 bytes).
std::uint32_t maxFrameData(const DeviceModel& model);

// Address of the block just below the bootloader that carries the application's
// reset vector; on PIC18 parts it depends on the bootloader's version.
std::uint32_t fixProgramAddress(const DeviceModel& model, std::uint8_t biosVersion);

// First address, in address units, that belongs to the bootloader and must never be
// written by an update.
std::uint32_t bootloaderStart(const DeviceModel& model, std::uint8_t biosVersion);

} // namespace kv::sim
