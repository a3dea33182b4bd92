#pragma once
// The byte layouts the host sends and their two checksum rules. Builders write at the
// start of the buffer they are given and return the number of bytes written; nothing
// is sent here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv {

// Bootloader frames: the byte that makes the sum of the frame and itself 0 mod 256.
std::uint8_t bootloaderChecksum(const std::uint8_t* bytes, std::size_t length);
// Application frames: the 16-bit sum of the bytes.
std::uint16_t applicationChecksum(const std::uint8_t* bytes, std::size_t length);

inline constexpr std::uint8_t enterProgrammingByte = 0xCC;

// Write-frame header length: 4 when blockSize fits in one length byte, else 5.
std::size_t writeHeaderLength(std::int32_t blockSize);
// Address (24 bits, most significant first) and the length field (one byte, or two
// high first, by blockSize). Returns the header length.
std::size_t buildWriteHeader(std::uint8_t* frame, std::int32_t address, std::int32_t lengthValue,
                             std::int32_t blockSize);
// Rewrites the length field of a built header.
void setWriteLength(std::uint8_t* frame, std::int32_t lengthValue, std::int32_t blockSize);

inline constexpr std::size_t eepromFrameLength = 5;
// 0x40, index mod 256, value, 0x01, 0x00.
std::size_t buildEepromFrame(std::uint8_t* frame, int index, std::uint8_t value);

inline constexpr std::size_t followUpPhraseLength = 15;
inline constexpr std::size_t followUpPhraseFrameLength = 19;
inline constexpr std::size_t followUpCommandFrameLength = 4;
// 0x00, 0x0F, the phrase, its 16-bit sum high byte first.
std::array<std::uint8_t, followUpPhraseFrameLength>
buildFollowUpPhraseFrame(std::string_view phrase);
// 0x04, 0x00, 0x00, 0x04.
std::array<std::uint8_t, followUpCommandFrameLength> buildFollowUpCommandFrame();

} // namespace kv
