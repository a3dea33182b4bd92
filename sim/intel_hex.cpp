/*
 * Turns a program image and an EEPROM image into Intel HEX text. toIntelHex passes each memory to
 * appendMemory, which cuts it into 16-byte lines, skips lines that are all 0xFF and writes the
 * rest through appendRecord. The upper 16 address bits live in `upper`, which both appendMemory
 * calls share, so a type 04 record appears only when a line leaves the current 64 KiB window. The
 * text ends with the end-of-file record.
 */
#include "sim/intel_hex.h"

#include <algorithm>
#include <cstdio>

namespace kv::sim {
namespace {

constexpr std::uint32_t eepromBase = 0xF00000;
constexpr std::size_t bytesPerLine = 16;

void appendRecord(std::string& out, std::uint8_t type, std::uint16_t address,
                  const std::uint8_t* data, std::size_t count) {
    // The checksum starts from the count, both address bytes and the type, and the loop adds each
    // data byte; its negation makes all bytes of the record sum to 0 mod 256. For the end-of-file
    // record the sum is 1, so the last field is FF (":00000001FF").
    std::uint8_t sum = static_cast<std::uint8_t>(count + (address >> 8) + address + type);
    char field[16];
    std::snprintf(field, sizeof field, ":%02X%04X%02X", static_cast<unsigned>(count), address,
                  type);
    out += field;
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(field, sizeof field, "%02X", data[i]);
        out += field;
        sum = static_cast<std::uint8_t>(sum + data[i]);
    }
    std::snprintf(field, sizeof field, "%02X\n", static_cast<std::uint8_t>(-sum));
    out += field;
}

void appendMemory(std::string& out, const std::vector<std::uint8_t>& bytes, std::uint32_t base,
                  std::uint32_t& upper) {
    for (std::size_t offset = 0; offset < bytes.size(); offset += bytesPerLine) {
        const std::size_t count = std::min(bytesPerLine, bytes.size() - offset);
        const auto* line = bytes.data() + offset;
        if (std::all_of(line, line + count, [](std::uint8_t b) { return b == 0xFF; }))
            continue;
        const std::uint32_t address = base + static_cast<std::uint32_t>(offset);
        // `upper` starts at 0, so program data below 64 KiB gets no 04 record. The first EEPROM
        // line, at 0xF00000, sets upper to 0x00F0 and emits bytes 00 F0.
        if (address >> 16 != upper) {
            upper = address >> 16;
            const std::uint8_t high[] = {static_cast<std::uint8_t>(upper >> 8),
                                         static_cast<std::uint8_t>(upper)};
            appendRecord(out, 0x04, 0, high, 2);
        }
        // Only the low 16 bits go in the data record; the 04 record before it carries the rest.
        appendRecord(out, 0x00, static_cast<std::uint16_t>(address), line, count);
    }
}

} // namespace

std::string toIntelHex(const std::vector<std::uint8_t>& program,
                       const std::vector<std::uint8_t>& eeprom) {
    std::string out;
    std::uint32_t upper = 0;
    appendMemory(out, program, 0, upper);
    appendMemory(out, eeprom, eepromBase, upper);
    appendRecord(out, 0x01, 0, nullptr, 0);
    return out;
}

} // namespace kv::sim
