#pragma once
// Turning the data records of one HEX file into an image of the catalogue: program
// memory laid out from address 0 with 0xFF in the gaps, the PIC18 data-EEPROM range as
// the EEPROM bytes, configuration words and ID locations dropped (with a warning), and
// the application's reset vector taken from the first program bytes. All bytes plain.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "payload/program_scrambling.h"
#include "tools/intel_hex.h"
#include "tools/pack_diagnostic.h"

namespace kv::pack {

// Reset-vector bytes kept per image: two instruction words of a 16-bit part, or the
// first two instructions of a PIC18 part (the K80 parts keep only the first one).
inline constexpr std::size_t resetVectorSize = 8;

struct PlainImage {
    std::vector<std::uint8_t> programBytes;
    std::vector<std::uint8_t> resetVector;
    std::vector<std::uint8_t> eepromBytes;
};

// Lays out `records` of `fileName` for the family of `geometry` (bytesPerAddress 1:
// PIC18, 2: 16-bit family, whose HEX byte addresses are twice the device addresses and
// so equal the image offsets). Warnings are appended to `warnings`.
std::optional<Diagnostic> layOutImage(const std::vector<HexData>& records,
                                      const std::string& fileName, BlockGeometry geometry,
                                      PlainImage& image, std::vector<Diagnostic>& warnings);

} // namespace kv::pack
