/*
 * Tests the scrambling rules for program bytes. The key byte is the build key plus the low byte of
 * an address, or zero when scrambling is off. Each program byte is keyed by the address of the
 * block (frame) that carries it. Columns 6 and 7 use 256-byte blocks with two bytes per address,
 * and XOR scrambling restores the plain bytes when it is applied a second time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "payload/key_rule.h"
#include "payload/program_scrambling.h"

namespace kv {
namespace {

TEST(KeyRule, KeyIsBuildKeyPlusAddressLowByteOrZeroWhenDisabled) {
    const std::uint8_t k = scrambleKey();
    struct Case {
        std::int32_t address;
        std::uint8_t enabled;
        std::uint8_t expected;
    };
    // The key wraps at eight bits. Address 0x15380 keeps only its low byte 0x80, so it expects k +
    // 0x80, and an enabled flag of 0 gives key 0 for any address.
    const Case cases[] = {
        {0, 1, k},
        {1, 1, static_cast<std::uint8_t>(k + 1)},
        {0xFF, 1, static_cast<std::uint8_t>(k + 0xFF)},
        {0x100, 1, k},                                    // only the low byte counts
        {0xFE40, 1, static_cast<std::uint8_t>(k + 0x40)}, // a "Fix Program" address
        {0x15380, 1, static_cast<std::uint8_t>(k + 0x80)},
        {0, 0, 0},
        {0x40, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyByte(c.address, c.enabled), c.expected) << "address " << c.address;
}

TEST(ProgramScrambling, EachByteUsesTheAddressOfTheFrameThatCarriesIt) {
    struct Case {
        BlockGeometry geometry;
        std::int32_t offset;
        std::int32_t frameAddress;
    };
    // The frame address is the offset rounded down to its block, divided by bytes per address.
    // With wordBlocks, offset 1300 rounds down to 1280, and 1280 / 2 = 640; with pic18Blocks,
    // offset 200 rounds down to 192.
    const Case cases[] = {
        {pic18Blocks, 0, 0},     {pic18Blocks, 63, 0},    {pic18Blocks, 64, 64},
        {pic18Blocks, 200, 192}, {pic18Blocks, 256, 256}, {wordBlocks, 255, 0},
        {wordBlocks, 256, 128},  {wordBlocks, 1024, 512}, {wordBlocks, 1300, 640},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameAddressOf(c.offset, c.geometry), c.frameAddress) << "offset " << c.offset;
}

TEST(ProgramScrambling, ColumnsSixAndSevenAreTheSixteenBitFamily) {
    for (std::int32_t column = 0; column < 10; ++column) {
        const bool word = column == 6 || column == 7;
        EXPECT_EQ(blockGeometryOfColumn(column).blockSize, word ? 256 : 64) << column;
        EXPECT_EQ(blockGeometryOfColumn(column).bytesPerAddress, word ? 2 : 1) << column;
    }
}

// The key is passed explicitly as 0x11 here, so the expected bytes do not depend on the build key.
TEST(ProgramScrambling, XorsWithTheFrameKeyAndUndoesItselfWhenAppliedTwice) {
    std::vector<std::uint8_t> bytes(600, 0x00);
    scrambleProgramBytes(bytes, wordBlocks, 0x11);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[255], 0x11);
    // Offset 256 starts the second 256-byte block, whose frame address is 256 / 2 = 128. Its key
    // is 0x11 + 0x80 = 0x91, and 0x00 XOR 0x91 = 0x91.
    EXPECT_EQ(bytes[256], 0x91); // frame address 128
    // Frame address 256 has low byte 0, so the key is 0x11 again.
    EXPECT_EQ(bytes[512], 0x11); // frame address 256
    scrambleProgramBytes(bytes, wordBlocks, 0x11);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(600, 0x00));
}

} // namespace
} // namespace kv
