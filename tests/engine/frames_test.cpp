// Frame layouts and checksums against byte sequences written out by hand.
#include "engine/frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A frame and the byte that brings the sum of frame plus checksum to zero modulo 256. For example,
// {0x01} needs 0xFF because 1 + 255 = 256.
struct ChecksumCase {
    Bytes frame;
    std::uint8_t checksum;
};

// Each checksum is 256 minus the low byte of the frame's sum. For example, 0x02 + 0x11 + 0x22 =
// 0x35 gives 0xCB, and three 0xFF bytes sum to 0x2FD, giving 0x03. An empty frame gets 0x00.
TEST(BootloaderChecksum, MakesTheFrameSumToZero) {
    const std::vector<ChecksumCase> cases{
        {{0x01}, 0xFF},
        {{0x80, 0x80}, 0x00},
        {{0x00, 0x00, 0x00, 0x02, 0x11, 0x22}, 0xCB},
        {{0x40, 0x2C, 0xAB, 0x01, 0x00}, 0xE8},
        {{0xFF, 0xFF, 0xFF}, 0x03},
        {{}, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bootloaderChecksum(c.frame.data(), c.frame.size()), c.checksum);
}

// The sum wraps at 16 bits instead of being negated, so a two-byte command {0x04, 0x00} has the
// sum 0x0004.
TEST(ApplicationChecksum, IsThe16BitSum) {
    const Bytes bytes(300, 0xFF); // 300 * 255 = 76500 = 0x12AD4, kept to 16 bits
    EXPECT_EQ(applicationChecksum(bytes.data(), bytes.size()), 0x2AD4);
    const Bytes command{0x04, 0x00};
    EXPECT_EQ(applicationChecksum(command.data(), command.size()), 0x0004);
}

// The address and length given to buildWriteHeader, and the header bytes it must produce.
struct HeaderCase {
    std::int32_t address;
    std::int32_t length;
    std::int32_t blockSize;
    Bytes header;
};

// The three address bytes go out highest first. A 64-byte block gives a one-byte length, so the
// header is 4 bytes. A 256-byte block gives a two-byte length, high byte first, so the header is 5
// bytes. For example, 232 becomes 0x00 0xE8.
TEST(WriteHeader, AddressHighFirstAndLengthFieldChosenByBlockSize) {
    const std::vector<HeaderCase> cases{
        {0x000000, 64, 64, {0x00, 0x00, 0x00, 0x40}},
        {0x007E40, 64, 64, {0x00, 0x7E, 0x40, 0x40}},
        {0x000040, 1, 64, {0x00, 0x00, 0x40, 0x01}},
        {0x000180, 232, 256, {0x00, 0x01, 0x80, 0x00, 0xE8}},
        {0x015380, 256, 256, {0x01, 0x53, 0x80, 0x01, 0x00}},
        {0x000000, 2, 256, {0x00, 0x00, 0x00, 0x00, 0x02}},
    };
    for (const auto& c : cases) {
        // Filled with 0xEE so that any byte written past the returned header size shows up.
        Bytes frame(8, 0xEE);
        const std::size_t h = buildWriteHeader(frame.data(), c.address, c.length, c.blockSize);
        ASSERT_EQ(h, c.header.size());
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + static_cast<long>(h)), c.header);
        EXPECT_EQ(frame[h], 0xEE) << "nothing written behind the header";
    }
}

// setWriteLength overwrites only the length field chosen by the block size. With 64-byte blocks,
// byte 4 keeps its earlier 0x00. With 256-byte blocks, both bytes 3 and 4 are replaced.
TEST(WriteHeader, LengthCanBeRewritten) {
    Bytes frame(5, 0);
    buildWriteHeader(frame.data(), 0x40, 64, 64);
    setWriteLength(frame.data(), 1, 64);
    EXPECT_EQ(frame, (Bytes{0x00, 0x00, 0x40, 0x01, 0x00}));
    buildWriteHeader(frame.data(), 0x180, 256, 256);
    setWriteLength(frame.data(), 0xE8, 256);
    EXPECT_EQ(frame, (Bytes{0x00, 0x01, 0x80, 0x00, 0xE8}));
}

// Only the low byte of the index is carried: 300 is 0x12C, so the frame holds 0x2C. The frame is
// 0x40, index byte, value, 0x01, 0x00, and the call reports 5 bytes.
TEST(EepromFrame, CarriesTheLowByteOfTheIndex) {
    struct Case {
        int index;
        std::uint8_t value;
        Bytes frame;
    };
    const std::vector<Case> cases{
        {0, 0x12, {0x40, 0x00, 0x12, 0x01, 0x00}},
        {255, 0xFF, {0x40, 0xFF, 0xFF, 0x01, 0x00}},
        {300, 0xAB, {0x40, 0x2C, 0xAB, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        Bytes frame(5, 0);
        EXPECT_EQ(buildEepromFrame(frame.data(), c.index, c.value), 5u);
        EXPECT_EQ(frame, c.frame);
    }
}

// The phrase frame is 0x00, the length 0x0F, the 15 characters, then their 16-bit sum high byte
// first. 15 + (65 + ... + 79) = 15 + 1080 = 1095 = 0x0447. The command frame {0x04, 0x00} carries
// the sum 0x0004.
TEST(FollowUpFrames, PhraseAndCommandWithTheirSums) {
    const auto phrase = buildFollowUpPhraseFrame("ABCDEFGHIJKLMNO");
    const Bytes expected{0x00, 0x0F, 'A', 'B', 'C', 'D', 'E', 'F',  'G', 'H',
                         'I',  'J',  'K', 'L', 'M', 'N', 'O', 0x04, 0x47};
    EXPECT_EQ(Bytes(phrase.begin(), phrase.end()), expected);
    const auto command = buildFollowUpCommandFrame();
    EXPECT_EQ(Bytes(command.begin(), command.end()), (Bytes{0x04, 0x00, 0x00, 0x04}));
}

} // namespace
} // namespace kv
