/*
 * Builds the host's outgoing frames in caller-supplied buffers and computes the two checksum
 * kinds. A write header is the 24-bit address followed by a length field of one or two bytes,
 * chosen by blockSize. Because the field sits at a fixed offset, a header built for a full block
 * can later be shortened in place with setWriteLength. The EEPROM and follow-up frames have fixed
 * lengths and fixed lead bytes.
 */
#include "engine/frames.h"

namespace kv {
namespace {

// blockSize 64 fits one byte, giving a 4-byte header. The 16-bit family's 128 units × 2 bytes =
// 256 does not, giving a 5-byte header.
constexpr std::int32_t largestOneByteLength = 255;
constexpr std::size_t oneByteLengthHeader = 4;
constexpr std::size_t twoByteLengthHeader = 5;

constexpr std::uint8_t eepromCommand = 0x40;
constexpr std::uint8_t eepromCount = 0x01;
constexpr std::uint8_t eepromTrailer = 0x00;

constexpr std::uint8_t phraseFrameStart = 0x00;
constexpr std::uint8_t phraseFrameLengthByte = 0x0F;
// The follow-up command and its sum (0x0004), high byte first.
constexpr std::array<std::uint8_t, followUpCommandFrameLength> followUpCommandFrame{0x04, 0x00,
                                                                                    0x00, 0x04};

std::uint8_t byteOf(std::int32_t value, int shift) {
    return static_cast<std::uint8_t>((value >> shift) & 0xFF);
}

} // namespace

// Subtracting each byte from zero mod 256 yields the negated sum. For example, 0x01, 0x02 gives
// 0xFD, and 0x01 + 0x02 + 0xFD = 0x100, which is 0 mod 256.
std::uint8_t bootloaderChecksum(const std::uint8_t* bytes, std::size_t length) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum = static_cast<std::uint8_t>(sum - bytes[i]);
    return sum;
}

// The sum wraps at 65536.
std::uint16_t applicationChecksum(const std::uint8_t* bytes, std::size_t length) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum = static_cast<std::uint16_t>(sum + bytes[i]);
    return sum;
}

std::size_t writeHeaderLength(std::int32_t blockSize) {
    return blockSize <= largestOneByteLength ? oneByteLengthHeader : twoByteLengthHeader;
}

// The field width follows blockSize, not lengthValue, so a short last block keeps the header size
// of a full one. In the one-byte case, a lengthValue above 255 keeps only its low byte.
void setWriteLength(std::uint8_t* frame, std::int32_t lengthValue, std::int32_t blockSize) {
    if (writeHeaderLength(blockSize) == oneByteLengthHeader) {
        frame[3] = byteOf(lengthValue, 0);
        return;
    }
    frame[3] = byteOf(lengthValue, 8);
    frame[4] = byteOf(lengthValue, 0);
}

// Address bits above bit 23 are dropped.
std::size_t buildWriteHeader(std::uint8_t* frame, std::int32_t address, std::int32_t lengthValue,
                             std::int32_t blockSize) {
    frame[0] = byteOf(address, 16);
    frame[1] = byteOf(address, 8);
    frame[2] = byteOf(address, 0);
    setWriteLength(frame, lengthValue, blockSize);
    return writeHeaderLength(blockSize);
}

// The index wraps at 256, so EEPROM byte 256 is framed with index 0.
std::size_t buildEepromFrame(std::uint8_t* frame, int index, std::uint8_t value) {
    frame[0] = eepromCommand;
    frame[1] = static_cast<std::uint8_t>(index & 0xFF);
    frame[2] = value;
    frame[3] = eepromCount;
    frame[4] = eepromTrailer;
    return eepromFrameLength;
}

std::array<std::uint8_t, followUpPhraseFrameLength>
buildFollowUpPhraseFrame(std::string_view phrase) {
    std::array<std::uint8_t, followUpPhraseFrameLength> frame{};
    frame[0] = phraseFrameStart;
    frame[1] = phraseFrameLengthByte;
    // A phrase shorter than 15 leaves zero bytes in its place; a longer one is cut at 15. The sum
    // covers the two lead bytes and all 15 phrase positions and lands in frame[17] and frame[18].
    for (std::size_t i = 0; i < followUpPhraseLength && i < phrase.size(); ++i)
        frame[2 + i] = static_cast<std::uint8_t>(phrase[i]);
    const std::size_t summed = 2 + followUpPhraseLength;
    const std::uint16_t sum = applicationChecksum(frame.data(), summed);
    frame[summed] = static_cast<std::uint8_t>(sum >> 8);
    frame[summed + 1] = static_cast<std::uint8_t>(sum & 0xFF);
    return frame;
}

std::array<std::uint8_t, followUpCommandFrameLength> buildFollowUpCommandFrame() {
    return followUpCommandFrame;
}

} // namespace kv
