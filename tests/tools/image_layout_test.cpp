/*
 * Tests how parsed Intel HEX records are laid out into a program image, an EEPROM image and a
 * reset vector under the PIC18 and 16-bit block geometries, and which records are dropped with a
 * warning or refused with an error. Each case builds hex text with the record helpers, parses it,
 * lays it out, and then checks the image bytes and the file and line named by each diagnostic.
 */
#include <gtest/gtest.h>

#include "tests/tools/hex_text.h"
#include "tools/image_layout.h"

namespace kv::pack {
namespace {

using test::dataRecord;
using test::endRecord;
using test::linearRecord;

// The outcome of one layout: problem is set when layout refused the input, otherwise image and
// warnings hold the result.
struct Laid {
    std::optional<Diagnostic> problem;
    PlainImage image;
    std::vector<Diagnostic> warnings;
};

Laid layOut(const std::string& text, BlockGeometry geometry) {
    Laid laid;
    std::vector<HexData> records;
    // The hex text must parse cleanly, because these tests judge layout alone.
    const auto parseProblem = parseIntelHex(text, "in.hex", records);
    // The streamed message runs only when the expectation fails, which is when the optional holds
    // a diagnostic, so the dereference has a value to read.
    EXPECT_FALSE(parseProblem.has_value()) << parseProblem->message;
    laid.problem = layOutImage(records, "in.hex", geometry, laid.image, laid.warnings);
    return laid;
}

TEST(ImageLayout, ProgramStartsAtZeroWithGapsFilledWithFF) {
    // Records at 0x04 (two bytes) and 0x10 (one byte) give an image of 17 bytes that ends at the
    // last written byte, with offsets 0 to 3 and 6 to 15 filled with 0xFF.
    const Laid laid =
        layOut(dataRecord(0x0004, {1, 2}) + dataRecord(0x0010, {3}) + endRecord, pic18Blocks);
    ASSERT_FALSE(laid.problem);
    std::vector<std::uint8_t> expected(17, 0xFF);
    expected[4] = 1;
    expected[5] = 2;
    expected[16] = 3;
    EXPECT_EQ(laid.image.programBytes, expected);
    // The reset vector is the image's first eight bytes, including any 0xFF fill.
    EXPECT_EQ(laid.image.resetVector,
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 0xFF, 0xFF}));
    EXPECT_TRUE(laid.image.eepromBytes.empty());
    EXPECT_TRUE(laid.warnings.empty());
}

TEST(ImageLayout, ResetVectorIsTheFirstEightBytesOrFewer) {
    // Ten bytes give an eight-byte reset vector; an image of three bytes gives a reset vector of
    // just those three.
    Laid laid = layOut(dataRecord(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) + endRecord, pic18Blocks);
    EXPECT_EQ(laid.image.resetVector, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    laid = layOut(dataRecord(0, {1, 2, 3}) + endRecord, pic18Blocks);
    EXPECT_EQ(laid.image.resetVector, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(ImageLayout, Pic18EepromRangeBecomesTheEepromBytes) {
    const Laid laid =
        layOut(dataRecord(0, {0x11}) + linearRecord(0x00F0) + dataRecord(0x0002, {0xA0, 0xA1}) +
                   dataRecord(0x00FF, {0xEE}) + endRecord,
               pic18Blocks);
    ASSERT_FALSE(laid.problem);
    EXPECT_EQ(laid.image.programBytes, std::vector<std::uint8_t>{0x11});
    ASSERT_EQ(laid.image.eepromBytes.size(), 256u);
    EXPECT_EQ(laid.image.eepromBytes[0], 0xFF);
    EXPECT_EQ(laid.image.eepromBytes[2], 0xA0);
    EXPECT_EQ(laid.image.eepromBytes[3], 0xA1);
    EXPECT_EQ(laid.image.eepromBytes[255], 0xEE);
}

TEST(ImageLayout, ConfigurationWordsAndIdLocationsAreDroppedWithAWarning) {
    const Laid pic18 =
        layOut(dataRecord(0, {0x11, 0x22}) + linearRecord(0x0020) + dataRecord(0, {1, 2, 3, 4}) +
                   linearRecord(0x0030) + dataRecord(0, {0x00, 0x1A}) + dataRecord(0x0008, {0x0F}) +
                   endRecord,
               pic18Blocks);
    ASSERT_FALSE(pic18.problem);
    EXPECT_EQ(pic18.image.programBytes, (std::vector<std::uint8_t>{0x11, 0x22}));
    ASSERT_EQ(pic18.warnings.size(), 2u);
    // The configuration warning comes before the ID-location warning even though its record is
    // later in the file, and it names only the first of the two configuration records.
    EXPECT_EQ(pic18.warnings[0].line, 5); // the first configuration record
    EXPECT_NE(pic18.warnings[0].message.find("configuration"), std::string::npos);
    EXPECT_EQ(pic18.warnings[1].line, 3);
    EXPECT_NE(pic18.warnings[1].message.find("ID locations"), std::string::npos);

    const Laid word = layOut(dataRecord(0, {0x00, 0x04, 0x04, 0x00}) + linearRecord(0x01F0) +
                                 dataRecord(0, {0xCF, 0xFF, 0x00, 0x00}) + endRecord,
                             wordBlocks);
    ASSERT_FALSE(word.problem);
    EXPECT_EQ(word.image.programBytes.size(), 4u);
    ASSERT_EQ(word.warnings.size(), 1u);
    EXPECT_EQ(word.warnings[0].line, 3);
}

TEST(ImageLayout, SixteenBitImagesUseTheHexByteAddressesAsImageOffsets) {
    // Base 0x0001 puts the byte at hex address 0x10000, which is used directly as the image
    // offset, so the image is 0x10001 bytes long and everything below that offset is 0xFF.
    const Laid laid =
        layOut(linearRecord(0x0001) + dataRecord(0x0000, {0xAB}) + endRecord, wordBlocks);
    ASSERT_FALSE(laid.problem);
    ASSERT_EQ(laid.image.programBytes.size(), 0x10001u);
    EXPECT_EQ(laid.image.programBytes[0x10000], 0xAB);
    EXPECT_EQ(laid.image.programBytes[0], 0xFF);
}

TEST(ImageLayout, BadLayoutsNameTheFileAndLine) {
    struct Case {
        const char* name;
        std::string text;
        BlockGeometry geometry;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"overlap", dataRecord(0, {1, 2, 3, 4}) + dataRecord(0x0003, {9}) + endRecord, pic18Blocks,
         2, "0x000003 overlaps data of line 1"},
        {"eeprom overlap",
         linearRecord(0x00F0) + dataRecord(0, {1}) + dataRecord(0, {2}) + endRecord, pic18Blocks, 3,
         "overlaps data of line 2"},
        {"eeprom beyond 256 bytes",
         dataRecord(0, {1}) + linearRecord(0x00F0) + dataRecord(0x00FF, {1, 2}) + endRecord,
         pic18Blocks, 3, "beyond the 256 bytes"},
        {"pic18 beyond program memory", linearRecord(0x0001) + dataRecord(0x0000, {1}) + endRecord,
         pic18Blocks, 2, "beyond the program memory of the PIC18 family"},
        {"16-bit has no eeprom",
         dataRecord(0, {1}) + linearRecord(0x00F0) + dataRecord(0, {1}) + endRecord, wordBlocks, 3,
         "beyond the program memory of the 16-bit family"},
        {"no program data", linearRecord(0x0030) + dataRecord(0, {1}) + endRecord, pic18Blocks, 0,
         "no program data"},
    };
    // Every refusal must name the file name passed to layout and the line that the case expects.
    for (const Case& c : cases) {
        const Laid laid = layOut(c.text, c.geometry);
        ASSERT_TRUE(laid.problem.has_value()) << c.name;
        EXPECT_EQ(laid.problem->file, "in.hex") << c.name;
        EXPECT_EQ(laid.problem->line, c.line) << c.name;
        EXPECT_NE(laid.problem->message.find(c.message), std::string::npos)
            << c.name << ": " << laid.problem->message;
    }
}

} // namespace
} // namespace kv::pack
