// Feeds arbitrary text to the packer's Intel HEX reader. Whatever the text, the reader
// must return (no crash, no read past the text) with either the records or a diagnostic
// that names a line of the text, and records that a layout can place without wrapping
// the address space. The same text with CR LF line ends must read exactly the same.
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
    if (a.diagnostic.has_value() != b.diagnostic.has_value() || a.records.size() != b.records.size())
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lastLine = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    const Reading reading = read(text);
    if (!recordsAreSound(reading.records, lastLine) ||
        (reading.diagnostic && !diagnosticIsSound(*reading.diagnostic, reading.records, lastLine)))
        std::abort();
    if (!sameReading(reading, read(withCrLf(text))))
        std::abort();
    return 0;
}
