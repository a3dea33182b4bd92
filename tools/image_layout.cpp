#include "tools/image_layout.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kv::pack {
namespace {

// Where the byte addresses of a HEX file land, per family. PIC18: program flash up to
// the largest part served (PIC18F26K80, 64 KiB), ID locations from 0x200000,
// configuration from 0x300000, data EEPROM from 0xF00000. 16-bit family: program flash
// up to the bootloader of the largest part (0x15400 words), configuration from byte
// address 0x1F00000; these parts have no data EEPROM.
struct AddressMap {
    std::uint32_t programEnd;
    std::uint32_t idStart;
    std::uint32_t configStart;
    bool hasEeprom;
    std::uint32_t eepromStart;
    const char* familyName;
};
constexpr AddressMap pic18Map{0x10000, 0x200000, 0x300000, true, 0xF00000, "PIC18"};
constexpr AddressMap wordMap{0x2A800, 0x1F00000, 0x1F00000, false, 0, "16-bit"};

// The EEPROM frame carries an 8-bit address: a 257th byte would overwrite the first.
constexpr std::uint32_t eepromLimit = 256;

std::string hexAddress(std::uint32_t address) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "0x%06X", static_cast<unsigned>(address));
    return text.data();
}

// One memory being filled: the bytes and, per byte, the line that set it (0: a gap).
struct Memory {
    std::vector<std::uint8_t> bytes;
    std::vector<int> lines;

    // 0 when stored, else the line that already set this byte.
    int store(std::uint32_t offset, std::uint8_t value, int line) {
        if (offset >= bytes.size()) {
            bytes.resize(offset + 1, 0xFF);
            lines.resize(offset + 1, 0);
        }
        if (lines[offset] != 0)
            return lines[offset];
        bytes[offset] = value;
        lines[offset] = line;
        return 0;
    }
};

} // namespace

std::optional<Diagnostic> layOutImage(const std::vector<HexData>& records,
                                      const std::string& fileName, BlockGeometry geometry,
                                      PlainImage& image, std::vector<Diagnostic>& warnings) {
    const AddressMap& map = geometry.bytesPerAddress == 1 ? pic18Map : wordMap;
    Memory program;
    Memory eeprom;
    int firstConfigLine = 0;
    int firstIdLine = 0;
    for (const HexData& record : records) {
        for (std::size_t i = 0; i < record.bytes.size(); ++i) {
            const std::uint32_t address = record.address + static_cast<std::uint32_t>(i);
            const auto failure = [&](const std::string& message) {
                return Diagnostic{fileName, record.line, message};
            };
            int earlierLine = 0;
            if (address < map.programEnd) {
                earlierLine = program.store(address, record.bytes[i], record.line);
            } else if (map.hasEeprom && address >= map.eepromStart) {
                if (address - map.eepromStart >= eepromLimit)
                    return failure("EEPROM data at " + hexAddress(address) +
                                   " lies beyond the 256 bytes an EEPROM frame can address");
                earlierLine = eeprom.store(address - map.eepromStart, record.bytes[i], record.line);
            } else if (address >= map.configStart) {
                firstConfigLine = firstConfigLine != 0 ? firstConfigLine : record.line;
            } else if (address >= map.idStart) {
                firstIdLine = firstIdLine != 0 ? firstIdLine : record.line;
            } else {
                return failure("data at " + hexAddress(address) + " lies beyond the program " +
                               "memory of the " + map.familyName + " family (ends at " +
                               hexAddress(map.programEnd) + ")");
            }
            if (earlierLine != 0)
                return failure("data at " + hexAddress(address) + " overlaps data of line " +
                               std::to_string(earlierLine));
        }
    }
    if (program.bytes.empty())
        return Diagnostic{fileName, 0, "no program data"};
    if (firstConfigLine != 0)
        warnings.push_back({fileName, firstConfigLine,
                            "configuration words dropped (the bootloader does not write them)"});
    if (firstIdLine != 0)
        warnings.push_back(
            {fileName, firstIdLine, "ID locations dropped (the bootloader does not write them)"});
    const std::size_t vectorSize = std::min(resetVectorSize, program.bytes.size());
    image.resetVector.assign(program.bytes.begin(), program.bytes.begin() + vectorSize);
    image.programBytes = std::move(program.bytes);
    image.eepromBytes = std::move(eeprom.bytes);
    return std::nullopt;
}

} // namespace kv::pack
