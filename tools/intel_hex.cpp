/*
 * Turns the text of an Intel HEX file into data records at their full byte addresses.
 * parseIntelHex walks the text one '\n'-ended line at a time, trims blanks and carriage returns,
 * and skips empty lines. decodeRecord turns each line's hex digits into bytes and checks its
 * length and checksum. The type byte then picks the action: an extended address record sets a base
 * that each later data record adds to its 16-bit offset, and the end-of-file record must be
 * present and come last. The first bad line ends parsing, leaving the records already pushed in
 * place.
 */
#include "tools/intel_hex.h"

#include <array>
#include <cstdio>
#include <span>

namespace kv::pack {
namespace {

constexpr std::uint8_t dataRecord = 0x00;
constexpr std::uint8_t endOfFileRecord = 0x01;
constexpr std::uint8_t segmentAddressRecord = 0x02;
constexpr std::uint8_t linearAddressRecord = 0x04;

// Byte count, two offset bytes, type and checksum around the data bytes.
constexpr std::size_t recordOverhead = 5;
// A data record may not run past its 64 KiB segment: offset 0xFFF0 with count 0x20 reaches 0x10010
// and is refused.
constexpr std::uint32_t segmentSize = 0x10000;

std::string hexByte(unsigned value) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", value);
    return text.data();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The record's bytes from its hex digits, or an error message.
std::optional<std::string> decodeRecord(std::string_view line, std::vector<std::uint8_t>& bytes) {
    // front() needs a non-empty line, which the caller ensures by skipping empty lines.
    if (line.front() != ':')
        return "a record must start with ':'";
    const std::string_view digits = line.substr(1);
    // Ten digits is the shortest record: five overhead bytes and no data.
    if (digits.size() % 2 != 0 || digits.size() < 2 * recordOverhead)
        return "malformed record (odd number of hex digits or too short)";
    bytes.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hexDigit(digits[i]);
        const int low = hexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            return "invalid character in record";
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    // The declared count plus the overhead must match the decoded bytes: count 0x10 needs 21
    // bytes, that is 42 digits.
    if (bytes.size() != bytes[0] + recordOverhead)
        return "record length does not match its byte count " + hexByte(bytes[0]);
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        sum += bytes[i];
    // The checksum is the two's complement of the low byte of all other bytes' sum: a sum of 0x1F3
    // gives 0x100 - 0xF3 = 0x0D. The final mask turns a low byte of 0 into 0 rather than 0x100.
    const unsigned expected = (0x100 - (sum & 0xFF)) & 0xFF;
    if (expected != bytes.back())
        return "checksum mismatch (record has " + hexByte(bytes.back()) + ", expected " +
               hexByte(expected) + ")";
    return std::nullopt;
}

} // namespace

std::optional<Diagnostic> parseIntelHex(std::string_view text, const std::string& fileName,
                                        std::vector<HexData>& records) {
    std::uint32_t base = 0;
    bool ended = false;
    int lineNumber = 0;
    std::vector<std::uint8_t> bytes;
    auto failure = [&](std::string message) {
        return Diagnostic{fileName, lineNumber, std::move(message)};
    };
    std::size_t position = 0;
    while (position < text.size()) {
        auto end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmed(text.substr(position, end - position));
        // On a last line with no '\n', end equals the text size, so position passes the size and
        // the loop ends.
        position = end + 1;
        ++lineNumber;
        if (line.empty())
            continue;
        // This check comes after the empty-line skip, so blank lines after the end-of-file record
        // are allowed.
        if (ended)
            return failure("data after the end-of-file record");
        if (auto problem = decodeRecord(line, bytes))
            return failure(*problem);
        const std::size_t count = bytes[0];
        const std::uint32_t offset = static_cast<std::uint32_t>(bytes[1] << 8 | bytes[2]);
        const std::uint8_t type = bytes[3];
        // decodeRecord made the size exactly count + 5, so this subspan stays in range.
        const auto data = std::span(bytes).subspan(4, count);
        switch (type) {
        case dataRecord:
            if (offset + count > segmentSize)
                return failure("data record runs past the end of its 64 KiB segment");
            records.push_back({base + offset, {data.begin(), data.end()}, lineNumber});
            break;
        case endOfFileRecord:
            if (count != 0)
                return failure("end-of-file record carries data");
            ended = true;
            break;
        case segmentAddressRecord:
        case linearAddressRecord:
            if (count != 2)
                return failure("extended address record needs exactly 2 data bytes");
            // A segment base is shifted by 4 and a linear base by 16: linear 0x0030 gives
            // 0x300000, segment 0x1000 gives 0x10000.
            base = static_cast<std::uint32_t>(data[0] << 8 | data[1])
                   << (type == segmentAddressRecord ? 4 : 16);
            break;
        default:
            return failure("unsupported record type " + hexByte(type) +
                           " (only 00, 01, 02 and 04 are accepted)");
        }
    }
    if (!ended)
        return failure("no end-of-file record");
    return std::nullopt;
}

} // namespace kv::pack
