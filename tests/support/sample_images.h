#pragma once
// The build's own sample images and the devices they were made for, for whole-program
// runs against the simulated device.
#include "sim/sim_config.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::test {

struct SampleImage {
    std::string name;
    std::uint8_t deviceCode;
    int column;
    std::size_t bootVectorBytes; // the image's first bytes carry the bootloader's jump
};

extern const SampleImage sample16Bit; // dsPIC33FJ64, column 6
extern const SampleImage sampleK80;   // PIC18F26K80, column 9

// The identity (bootloader version 9) the sample image was made for.
sim::Identity suitedIdentity(const SampleImage& sample);

// The sample's program bytes as the device must hold them: descrambled with the key of
// the frame that carries each byte.
std::vector<std::uint8_t> plainImage(const SampleImage& sample);

// True when memory holds the sample past its boot vector.
bool holdsSample(const std::vector<std::uint8_t>& memory, const SampleImage& sample);

} // namespace kv::test
