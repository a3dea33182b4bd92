/*
 * Builds single Intel HEX record lines as text so tests can write hex input files with valid
 * checksums; a test gets a bad checksum by writing the line by hand. The end-of-file record is a
 * fixed string.
 */
#pragma once
// Writing Intel HEX records for test inputs, with correct checksums unless told.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv::test {

inline std::string hexRecord(std::uint16_t offset, std::uint8_t type,
                             const std::vector<std::uint8_t>& data) {
    // The record body is the byte count, the 16-bit offset high byte first, the record type, then
    // the data; the count is cast to one byte, so data must hold at most 255 bytes.
    std::vector<std::uint8_t> body{static_cast<std::uint8_t>(data.size()),
                                   static_cast<std::uint8_t>(offset >> 8),
                                   static_cast<std::uint8_t>(offset), type};
    body.insert(body.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : body)
        sum += b;
    // Two's-complement checksum, so all body bytes plus the checksum sum to zero modulo 256: for
    // count 01, offset 0000, type 00 and data 41 the sum is 0x42, giving 0xBE.
    body.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    std::string text = ":";
    for (std::uint8_t b : body) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", b);
        text += digits;
    }
    return text + "\n";
}

inline std::string dataRecord(std::uint16_t offset, const std::vector<std::uint8_t>& data) {
    return hexRecord(offset, 0x00, data);
}

inline std::string linearRecord(std::uint16_t upper) {
    // Type 04 carries the upper 16 bits of a 32-bit address, high byte first, for the data records
    // that follow; its own offset field is 0.
    return hexRecord(0, 0x04,
                     {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)});
}

inline std::string segmentRecord(std::uint16_t segment) {
    // Type 02 carries a segment value, high byte first, that the reader multiplies by 16 to form
    // the base of later records.
    return hexRecord(0, 0x02,
                     {static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment)});
}

inline const std::string endRecord = ":00000001FF\n";

} // namespace kv::test
