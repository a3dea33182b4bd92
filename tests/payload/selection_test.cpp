/*
 * Tests how a device code and a board number pick a catalogue slot and fill a MemoryImage, and how
 * the identification pair is read back from the chosen image. Each test starts from the shipped
 * catalogue and may place its own images into a row and column first. selectImage copies the slot
 * into the MemoryImage. readImageIdentification then reads board and prep, either unscrambled from
 * the program bytes at the family's offset or from the record. That read also writes the pair back
 * into the MemoryImage.
 */
#include <gtest/gtest.h>

#include "payload/catalogue_slots.h"
#include "payload/image_selection.h"
#include "payload/payload_catalogue.h"
#include "tests/payload/test_images.h"

namespace kv {
namespace {

class Selection : public ::testing::Test {
  protected:
    void SetUp() override {
        // Storage is reset before the catalogue is built, so every test sees only the shipped
        // images. TearDown resets it again, so images placed by one test do not reach the next.
        resetPayloadStorage();
        buildPayloadCatalogue();
    }
    void TearDown() override { resetPayloadStorage(); }

    // An image recognisable by its length.
    static void place(std::int32_t row, std::int32_t column, std::int32_t length) {
        ImageContent content;
        content.programBytes.assign(static_cast<std::size_t>(length), 0x00);
        // An eight-byte reset vector makes the placed image a complete one; only its program
        // length tells the tests which slot was chosen.
        content.resetVector = {1, 2, 3, 4, 5, 6, 7, 8};
        placeImage(row, column, content);
    }
};

TEST_F(Selection, DeviceCodesMapToTheirColumns) {
    struct Case {
        std::uint8_t code;
        std::int32_t column;
    };
    // 0xFC and 0xFE both map to column 6. Codes without a column of their own, such as 0x00, 0x49,
    // 0xFB and 0xFF, fall to column 0.
    const Case cases[] = {{0x42, 0}, {0x43, 1}, {0x44, 2}, {0x45, 3}, {0x46, 4},
                          {0xC7, 5}, {0xFC, 6}, {0xFE, 6}, {0xFD, 7}, {0x47, 8},
                          {0x48, 9}, {0xFB, 0}, {0x00, 0}, {0x49, 0}, {0xFF, 0}};
    for (const Case& c : cases) {
        MemoryImage image;
        EXPECT_EQ(deviceColumnOf(c.code), c.column) << int{c.code};
        // selectImage returns the column it chose, which must match deviceColumnOf for the same
        // code.
        EXPECT_EQ(selectImage(c.code, 2, image), c.column) << int{c.code};
    }
}

TEST_F(Selection, BoardSpecificImageWinsOverTheDefaultAndOtherwiseTheDefaultIsUsed) {
    // Row 0 holds the column's default. Other rows are board-specific slots that win only when
    // they hold a real image.
    place(0, 1, 3000); // default of column 1
    place(4, 1, 2000);
    place(200, 1, 1); // a placeholder-sized slot holds no image
    place(254, 1, 1500);
    struct Case {
        std::uint8_t board;
        std::int32_t length;
    };
    // Board 2 and any row that is undeclared, holds a placeholder, or lies past the table (255)
    // all fall back to the 3000-byte default. Only rows 4 and 254 hold images of their own.
    const Case cases[] = {
        {4, 2000},   // board-specific slot holding an image
        {5, 3000},   // shipped placeholder row
        {2, 3000},   // what a device without identification selects
        {3, 3000},   // undeclared row
        {200, 3000}, // one-byte slot
        {254, 1500}, // last row
        {255, 3000}, // no such row: like a board without an image
    };
    for (const Case& c : cases) {
        MemoryImage image;
        selectImage(0x43, c.board, image);
        EXPECT_EQ(image.imageProgramLength, c.length) << "board " << int{c.board};
    }
}

TEST_F(Selection, EmptyDefaultIsSelectedAsItIs) {
    MemoryImage image;
    // The shipped default of column 2 is a one-byte placeholder. It is still selected and reported
    // with length 1 rather than rejected.
    EXPECT_EQ(selectImage(0x44, 2, image), 2);
    EXPECT_EQ(image.imageProgramLength, 1);
    selectImage(0x43, 3, image);
    EXPECT_EQ(image.imageProgramLength, 1);
}

// The MemoryImage takes every field of the record placed at row 7, column 8. The int8 plain flag
// -1 arrives as -1 after widening.
TEST_F(Selection, MemoryImageRefersToTheCatalogueRecord) {
    ImageContent content = test::scrambledImage(8, test::programWithIdent(300, 14, 5, 0x81));
    content.eepromBytes = {0x10, 0x20, 0x30};
    content.plainImage = -1;
    content.boardIndex = 9;
    content.prepCode = 0x12;
    placeImage(7, 8, content);
    MemoryImage image;
    EXPECT_EQ(selectImage(0x47, 7, image), 8);
    // The catalogue is indexed as [row][column], the same order placeImage takes.
    const PayloadImage& record = payloadCatalogue[7][8];
    EXPECT_EQ(image.imageProgramBytes, record.programBytes);
    EXPECT_EQ(image.imageProgramLength, 300);
    EXPECT_EQ(image.imageEepromBytes, record.eepromBytes);
    EXPECT_EQ(image.imageEepromLength, 3);
    EXPECT_EQ(image.imageResetVector, record.resetVector);
    EXPECT_EQ(image.imageResetVectorLength, 8);
    EXPECT_EQ(image.imagePlain, -1); // sign-extended
    EXPECT_EQ(image.imageBoardIndex, 9);
    EXPECT_EQ(image.imagePrepCode, 0x12);
}

// Codes of the 8-bit families read their identification at offset 14, and the 16-bit codes at
// 1024. 0xFB gets 1024 although it maps to column 0. Unlisted codes give noIdentOffset.
TEST_F(Selection, IdentificationOffsetsFollowTheDeviceFamily) {
    struct Case {
        std::uint8_t code;
        std::int32_t offset;
    };
    const Case cases[] = {{0x42, 14},
                          {0x46, 14},
                          {0x47, 14},
                          {0x48, 14},
                          {0xC7, 14},
                          {0xFB, 1024},
                          {0xFC, 1024},
                          {0xFE, 1024},
                          {0x41, noIdentOffset},
                          {0x49, noIdentOffset},
                          {0xC6, noIdentOffset},
                          {0xFA, noIdentOffset},
                          {0xFF, noIdentOffset}};
    for (const Case& c : cases)
        EXPECT_EQ(identOffsetOf(c.code), c.offset) << int{c.code};
}

// A scrambled image yields the pair unscrambled from its program bytes, while a plain one keeps
// its record's pair. The pair needs offset + 2 bytes: 14 + 2 = 16 fits, 15 does not, and 1024 + 2
// = 1026 exceeds 1025. A code with no offset yields 0/0.
TEST_F(Selection, IdentificationOfTheSelectedImage) {
    struct Case {
        const char* name;
        std::uint8_t code;
        std::int32_t column;
        std::int32_t length;
        std::int8_t plain;
        std::uint8_t scrambleEnabled;
        Identification expected;
    };
    // Images hold board 0x21 / prep 0x93 at their identification offset; their records
    // say board 0x05 / prep 0x06.
    const Case cases[] = {
        {"pic18 scrambled", 0x43, 1, 400, 0, 1, {0x21, 0x93}},
        {"k80 scrambled", 0x48, 9, 400, 0, 1, {0x21, 0x93}},
        {"16-bit scrambled", 0xFC, 6, 2048, 0, 1, {0x21, 0x93}},
        {"plain keeps record", 0x43, 1, 400, 1, 1, {0x05, 0x06}},
        {"plain 16-bit keeps record", 0xFD, 7, 2048, 1, 1, {0x05, 0x06}},
        {"no offset for code", 0x00, 0, 400, 0, 1, {0, 0}},
        {"plain, no offset for code", 0x00, 0, 400, 1, 1, {0, 0}},
        {"just long enough", 0x43, 1, 16, 0, 1, {0x21, 0x93}},
        {"one byte short", 0x43, 1, 15, 0, 1, {0, 0}},
        {"16-bit one byte short", 0xFE, 6, 1025, 0, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        // The pair is stored at the offset of the column's family, so it lines up with
        // identOffsetOf for the code used.
        std::vector<std::uint8_t> program = test::programWithIdent(
            c.length, c.column == 6 || c.column == 7 ? 1024 : 14, 0x21, 0x93);
        ImageContent content = c.plain != 0 ? ImageContent{program, {1}, {}, 1, 0, 0}
                                            : test::scrambledImage(c.column, program);
        content.plainImage = c.plain;
        content.boardIndex = 0x05;
        content.prepCode = 0x06;
        placeImage(0, c.column, content);
        MemoryImage image;
        // Board 2 selects row 0, where this case placed its image.
        selectImage(c.code, 2, image);
        const Identification found = readImageIdentification(image, c.code, c.scrambleEnabled);
        EXPECT_EQ(found.boardIndex, c.expected.boardIndex) << c.name;
        EXPECT_EQ(found.prepCode, c.expected.prepCode) << c.name;
        // The result read from the image is also stored in the MemoryImage, replacing the record's
        // 0x05/0x06 for scrambled images.
        EXPECT_EQ(image.imageBoardIndex, c.expected.boardIndex) << c.name;
        EXPECT_EQ(image.imagePrepCode, c.expected.prepCode) << c.name;
    }
}

// With scrambling disabled the key byte is zero, so XOR leaves 0x44/0x55 as stored.
TEST_F(Selection, ScramblingOffReadsTheIdentificationUnchanged) {
    ImageContent content;
    content.programBytes = test::programWithIdent(64, 14, 0x44, 0x55);
    placeImage(0, 4, content);
    MemoryImage image;
    selectImage(0x46, 2, image);
    const Identification found = readImageIdentification(image, 0x46, 0);
    EXPECT_EQ(found.boardIndex, 0x44);
    EXPECT_EQ(found.prepCode, 0x55);
}

// The shipped default of column 6 carries board 16 / prep 0x04, and that of column 9 carries board
// 24 / prep 0x81.
TEST_F(Selection, ShippedImagesCarryTheirSampleIdentification) {
    MemoryImage image;
    selectImage(0xFE, 2, image);
    Identification found = readImageIdentification(image, 0xFE, 1);
    EXPECT_EQ(found.boardIndex, 16);
    EXPECT_EQ(found.prepCode, 0x04);
    selectImage(0x48, 2, image);
    found = readImageIdentification(image, 0x48, 1);
    EXPECT_EQ(found.boardIndex, 24);
    EXPECT_EQ(found.prepCode, 0x81);
}

} // namespace
} // namespace kv
