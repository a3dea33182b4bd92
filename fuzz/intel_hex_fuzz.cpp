// Feeds arbitrary text to the packer's Intel HEX reader. Whatever the text, the reader
// must return (no crash, no read past the text) with either the records or a diagnostic
// that names a line of the text, and records that a layout can place without wrapping
// the address space. The same text with CR LF line ends must read exactly the same.
// Each input is also read with its records' checksums made right, so that changes the
// fuzzer makes reach the record rules behind the checksum test instead of stopping there.
#include "tools/intel_hex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kv::pack::Diagnostic;
using kv::pack::HexData;

constexpr std::size_t maxDataBytes = 0xFF;
constexpr std::uint64_t addressSpace = std::uint64_t{1} << 32;

struct Reading {
    std::optional<Diagnostic> diagnostic;
    std::vector<HexData> records;
};

Reading read(std::string_view text) {
    Reading reading;
    reading.diagnostic = kv::pack::parseIntelHex(text, "fuzz.hex", reading.records);
    return reading;
}

bool recordsAreSound(const std::vector<HexData>& records, int lastLine) {
    int previousLine = 0;
    for (const auto& record : records) {
        if (record.line <= previousLine || record.line > lastLine ||
            record.bytes.size() > maxDataBytes ||
            record.address + std::uint64_t{record.bytes.size()} > addressSpace)
            return false;
        previousLine = record.line;
    }
    return true;
}

bool diagnosticIsSound(const Diagnostic& diagnostic, const std::vector<HexData>& records,
                       int lastLine) {
    const bool namesALine = diagnostic.line >= 0 && diagnostic.line <= lastLine;
    const bool recordsComeFirst = records.empty() || records.back().line <= diagnostic.line;
    return diagnostic.file == "fuzz.hex" && !diagnostic.message.empty() && namesALine &&
           recordsComeFirst;
}

bool sameReading(const Reading& a, const Reading& b) {
    if (a.diagnostic.has_value() != b.diagnostic.has_value() ||
        a.records.size() != b.records.size())
        return false;
    if (a.diagnostic && (a.diagnostic->line != b.diagnostic->line ||
                         a.diagnostic->message != b.diagnostic->message))
        return false;
    return std::equal(a.records.begin(), a.records.end(), b.records.begin(),
                      [](const HexData& x, const HexData& y) {
                          return x.address == y.address && x.bytes == y.bytes && x.line == y.line;
                      });
}

std::string withCrLf(std::string_view text) {
    std::string converted;
    converted.reserve(text.size() * 2);
    for (const char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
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

// Rewrites the last two digits of the record on text[begin, end) to its checksum.
void repairChecksum(std::string& text, std::size_t begin, std::size_t end) {
    const std::size_t colon = text.find_first_not_of(" \t\r", begin);
    if (colon >= end || text[colon] != ':')
        return;
    const std::size_t digitsEnd = text.find_last_not_of(" \t\r", end - 1) + 1;
    const std::size_t digitsBegin = colon + 1;
    if (digitsEnd - digitsBegin < 2 || (digitsEnd - digitsBegin) % 2 != 0)
        return;
    unsigned sum = 0;
    for (std::size_t i = digitsBegin; i + 2 < digitsEnd; i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return;
        sum += static_cast<unsigned>(high * 16 + low);
    }
    constexpr std::string_view digits = "0123456789ABCDEF";
    const unsigned checksum = (0x100 - (sum & 0xFF)) & 0xFF;
    text[digitsEnd - 2] = digits[checksum >> 4];
    text[digitsEnd - 1] = digits[checksum & 0xF];
}

std::string withValidChecksums(std::string_view text) {
    std::string repaired(text);
    for (std::size_t begin = 0; begin < repaired.size();) {
        std::size_t end = repaired.find('\n', begin);
        if (end == std::string::npos)
            end = repaired.size();
        repairChecksum(repaired, begin, end);
        begin = end + 1;
    }
    return repaired;
}

bool readingIsSound(std::string_view text, const Reading& reading) {
    const int lastLine = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    return recordsAreSound(reading.records, lastLine) &&
           (!reading.diagnostic ||
            diagnosticIsSound(*reading.diagnostic, reading.records, lastLine));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Reading reading = read(text);
    if (!readingIsSound(text, reading) || !sameReading(reading, read(withCrLf(text))))
        std::abort();
    const std::string repaired = withValidChecksums(text);
    if (repaired != text && !readingIsSound(repaired, read(repaired)))
        std::abort();
    return 0;
}
