#include "sim/device_model.h"

namespace kv::sim {
namespace {

// One row per part a bootloader may report. memoryTop: PIC18 flash size, 16-bit
// family first bootloader address; flashEnd: first address past flash (address units).
constexpr DeviceModel deviceModels[] = {
    // code  part                          family             memoryTop  flashEnd
    {0x42, "PIC18F258", Family::Pic18, 0x8000, 0x8000},
    {0x43, "PIC18F2580", Family::Pic18, 0x8000, 0x8000},
    {0x44, "PIC18F2480", Family::Pic18, 0x4000, 0x4000},
    {0x45, "PIC18F248", Family::Pic18, 0x4000, 0x4000},
    {0x46, "PIC18F2320", Family::Pic18, 0x2000, 0x2000},
    {0x47, "PIC18F25K80", Family::Pic18, 0x8000, 0x8000},
    {0x48, "PIC18F26K80", Family::Pic18, 0x10000, 0x10000},
    {0xC7, "PIC18F24J10", Family::Pic18, 0x4000, 0x4000},
    {0xFC, "dsPIC33FJ64", Family::Pic16Bit, 0xA800, 0xAC00},
    {0xFE, "PIC24HJ64", Family::Pic16Bit, 0xA800, 0xAC00},
    {0xFD, "dsPIC33FJ128/PIC24HJ128", Family::Pic16Bit, 0x15400, 0x15800},
};

// Bytes the PIC18 bootloader occupies at the top of flash, with the block below it
// that holds the application's reset vector: older bootloaders are smaller, and the
// PIC18F24J10 keeps its configuration words up there too.
constexpr std::uint32_t pic18Reserved(const DeviceModel& model, std::uint8_t biosVersion) {
    if (model.deviceCode == 0xC7)
        return 0x440;
    return biosVersion > 4 ? 0x1C0 : 0x140;
}

constexpr std::uint32_t addressesPerBlock16Bit = 128;
constexpr std::uint32_t pic18BlockBytes = 64;

} // namespace

std::optional<DeviceModel> findDeviceModel(std::uint8_t deviceCode) {
    for (const auto& model : deviceModels) {
        if (model.deviceCode == deviceCode)
            return model;
    }
    return std::nullopt;
}

std::uint32_t bytesPerAddress(const DeviceModel& model) {
    return model.family == Family::Pic16Bit ? 2 : 1;
}

std::uint32_t maxFrameData(const DeviceModel& model) {
    return model.family == Family::Pic16Bit ? addressesPerBlock16Bit * 2 : pic18BlockBytes;
}

std::uint32_t fixProgramAddress(const DeviceModel& model, std::uint8_t biosVersion) {
    if (model.family == Family::Pic16Bit)
        return model.memoryTop - addressesPerBlock16Bit;
    return model.memoryTop - pic18Reserved(model, biosVersion);
}

std::uint32_t bootloaderStart(const DeviceModel& model, std::uint8_t biosVersion) {
    if (model.family == Family::Pic16Bit)
        return model.memoryTop;
    return fixProgramAddress(model, biosVersion) + pic18BlockBytes;
}

} // namespace kv::sim
