#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "payload/host_bytes.h"
#include "payload/key_rule.h"

namespace kv {
namespace {

constexpr std::array<std::uint8_t, 8> wordBootVector{0x00, 0xA8, 0x04, 0x00,
                                                     0x00, 0x00, 0x00, 0x00};

MemoryImage imageOver(std::vector<std::uint8_t>& program, std::vector<std::uint8_t>& vector,
                      std::int32_t plain) {
    MemoryImage image;
    image.imageProgramBytes = program.data();
    image.imageProgramLength = static_cast<std::int32_t>(program.size());
    image.imageResetVector = vector.data();
    image.imageResetVectorLength = static_cast<std::int32_t>(vector.size());
    image.imagePlain = plain;
    return image;
}

TEST(HostBytes, BootVectorIsScrambledWithTheKeyOfAddressZeroUnlessPlainOrOff) {
    struct Case {
        const char* name;
        std::int32_t plain;
        std::uint8_t scrambleEnabled;
        std::uint8_t key;
    };
    const Case cases[] = {
        {"scrambled", 0, 1, keyByte(0, 1)},
        {"plain", 1, 1, 0},
        {"scrambling off", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> program(20, 0x77);
        std::vector<std::uint8_t> vector(8, 0);
        MemoryImage image = imageOver(program, vector, c.plain);
        writeBootVector(image, wordBootVector.data(), 8, c.scrambleEnabled);
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(program[i], wordBootVector[i] ^ c.key) << c.name << " byte " << i;
        EXPECT_EQ(program[8], 0x77) << c.name;
    }
}

TEST(HostBytes, BootVectorWrittenTwiceGivesTheSameBytes) {
    std::vector<std::uint8_t> program(20, 0x77);
    std::vector<std::uint8_t> vector(8, 0);
    MemoryImage image = imageOver(program, vector, 0);
    writeBootVector(image, wordBootVector.data(), 4, 1);
    const std::vector<std::uint8_t> once = program;
    writeBootVector(image, wordBootVector.data(), 4, 1);
    EXPECT_EQ(program, once);
}

TEST(HostBytes, BootVectorNeverWritesPastAShortImage) {
    std::vector<std::uint8_t> storage{0x10, 0x20, 0x30, 0x40};
    std::vector<std::uint8_t> vector(8, 0);
    MemoryImage image = imageOver(storage, vector, 1);
    image.imageProgramLength = 2;
    writeBootVector(image, wordBootVector.data(), 8, 1);
    EXPECT_EQ(storage, (std::vector<std::uint8_t>{0x00, 0xA8, 0x30, 0x40}));
}

TEST(HostBytes, FillBytesFollowTheKeyOfTheFrameAddress) {
    const auto notKey = [](std::int32_t address) {
        return static_cast<std::uint8_t>(~keyByte(address, 1));
    };
    for (std::int32_t address : {0, 0x40, 0x7E40, 0xFE40, 0x15380}) {
        EXPECT_EQ(paddingByte(address, 1), notKey(address)) << address;
        EXPECT_EQ(paddingByte(address, 0), 0xFF) << address;
        EXPECT_EQ(resetFrameFillByte(address, 0, 1), notKey(address)) << address;
        EXPECT_EQ(resetFrameFillByte(address, 1, 1), 0xFF) << address;
        EXPECT_EQ(resetFrameFillByte(address, 0, 0), 0xFF) << address;
    }
}

TEST(HostBytes, ResetVectorBytesAreScrambledWithTheFrameKeyUnlessPlainOrOff) {
    std::vector<std::uint8_t> program(20, 0);
    std::vector<std::uint8_t> vector{0x80, 0xEF, 0x00, 0xF0, 0x12, 0x34, 0x56, 0x78};
    MemoryImage scrambled = imageOver(program, vector, 0);
    MemoryImage plain = imageOver(program, vector, 1);
    const std::int32_t address = 0xFE40;
    for (std::int32_t i = 0; i < 8; ++i) {
        const auto byte = vector[static_cast<std::size_t>(i)];
        EXPECT_EQ(resetVectorFrameByte(scrambled, i, address, 1), byte ^ keyByte(address, 1));
        EXPECT_EQ(resetVectorFrameByte(scrambled, i, address, 0), byte);
        EXPECT_EQ(resetVectorFrameByte(plain, i, address, 1), byte);
    }
}

} // namespace
} // namespace kv
