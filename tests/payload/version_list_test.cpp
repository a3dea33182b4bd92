/*
 * Tests the name tables and the version list built from the catalogue. boardNameOf and
 * formatIdentLine turn a board/prep pair into the displayed text. versionListEntries walks the
 * catalogue column group by column group. Each group lists its default slot, or, when the default
 * is missing, the board-specific slots in row order. The identification of each entry is read from
 * the image's program bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "payload/catalogue_slots.h"
#include "payload/identification_names.h"
#include "payload/payload_catalogue.h"
#include "payload/version_list.h"
#include "tests/payload/test_images.h"

namespace kv {
namespace {

TEST(IdentificationNames, BoardNameLookupFallsBackToTheDefaultBoard) {
    struct Case {
        std::uint8_t board;
        const char* name;
    };
    // The board table has 33 entries (0 to 32). Index 1 reads "UNK", and indexes past the table,
    // such as 33 or 255, give the same name as boards 0 and 2.
    const Case cases[] = {{0, "TLB_R02"},         {1, "UNK"},        {2, "TLB_R02"},
                          {14, "FFY_R03"},        {21, "83947_R0x"}, {31, "32"},
                          {32, "TLV_R04/385947"}, {33, "TLB_R02"},   {255, "TLB_R02"}};
    for (const Case& c : cases)
        EXPECT_STREQ(boardNameOf(c.board), c.name) << int{c.board};
}

TEST(IdentificationNames, TablesHaveTheirSizes) {
    EXPECT_EQ(boardNames.size(), 33u);
    EXPECT_EQ(connectorNames.size(), 33u);
    EXPECT_EQ(prepNames.size(), 11u);
    EXPECT_STREQ(connectorNames[14], "DB9");
    EXPECT_STREQ(connectorNames[20], "RJ45");
    EXPECT_STREQ(connectorNames[21], "6PIN");
    EXPECT_STREQ(connectorNames[25], "14PIN");
    // Prep entry 2 is an empty name, which shows up as a blank field in the formatted line.
    EXPECT_STREQ(prepNames[2], "");
    EXPECT_STREQ(prepNames[10], "ETH0");
}

TEST(VersionList, IdentificationLines) {
    struct Case {
        std::int32_t position;
        std::uint8_t board;
        std::uint8_t prep;
        const char* line;
    };
    // A prep code with the high bit set adds " RES", as 0x81 does (CAN+SPI RES) and 0x8A (ETH0,
    // entry 10). Codes without a name give UNKNOWN, and the code is shown as two lowercase hex
    // digits. The position also changes the names: board 0 with prep 0x04 reads TLB_R02[14PIN] at
    // position 5 but UNK[16PIN] at 6 and 7.
    const Case cases[] = {
        {0, 16, 0x04, "24HJ64 - TLV_R0x[16PIN] - CAN   [Code:04]"},
        {0, 5, 0x81, "24HJ64 - TLD_R01[16PIN] - CAN+SPI  RES[Code:81]"},
        {0, 5, 0x00, "24HJ64 - TLD_R01[16PIN] - UNKNOWN   [Code:00]"},
        {0, 5, 0x11, "24HJ64 - TLD_R01[16PIN] - CAN+SPI   [Code:11]"},
        {0, 5, 0x21, "24HJ64 - TLD_R01[16PIN] - UNKNOWN   [Code:21]"},
        {0, 5, 0x0B, "24HJ64 - TLD_R01[16PIN] - UNKNOWN   [Code:0b]"},
        {0, 5, 0x02, "24HJ64 - TLD_R01[16PIN] -    [Code:02]"},
        {0, 5, 0x8A, "24HJ64 - TLD_R01[16PIN] - ETH0  RES[Code:8a]"},
        {0, 5, 0xCA, "24HJ64 - TLD_R01[16PIN] - UNKNOWN  RES[Code:ca]"},
        {0, 32, 0x01, "24HJ64 - TLV_R04/385947[16PIN] - CAN+SPI   [Code:01]"},
        {0, 1, 0x01, "24HJ64 - UNK[UNK] - CAN+SPI   [Code:01]"},
        {0, 33, 0x81, "24HJ64 - TLB_R02[14PIN] - UNKNOWN   [Code:81]"},
        {5, 0, 0x04, "24HJ64 - TLB_R02[14PIN] - UNKNOWN   [Code:04]"},
        {6, 0, 0x04, "24HJ64 - UNK[16PIN] - UNKNOWN   [Code:04]"},
        {7, 0x90, 0x04, "24HJ64 - UNK[16PIN] - UNKNOWN   [Code:04]"},
        {1, 0xFF, 0xFF, "24HJ64 - TLB_R02[14PIN] - UNKNOWN   [Code:ff]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatIdentLine(c.position, "24HJ64", c.board, c.prep), c.line);
}

class VersionListEntries : public ::testing::Test {
  protected:
    void SetUp() override {
        resetPayloadStorage();
        buildPayloadCatalogue();
    }
    void TearDown() override { resetPayloadStorage(); }

    static void place(std::int32_t row, std::int32_t column, std::uint8_t board,
                      std::uint8_t prep) {
        // Columns 6 and 7 are the 16-bit family, whose identification sits at 1024; all other
        // columns use 14.
        const std::int32_t offset = column == 6 || column == 7 ? 1024 : 14;
        placeImage(row, column,
                   test::scrambledImage(column, test::programWithIdent(2000, offset, board, prep)));
    }
};

TEST_F(VersionListEntries, ShippedBuildListsTheColumnSixImageOnly) {
    // The shipped catalogue has an image only in the default of column 6, with board 16 / prep
    // 0x04.
    const auto entries = versionListEntries(1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries[0].deviceName, "24HJ64");
    EXPECT_EQ(entries[0].identification.boardIndex, 16);
    EXPECT_EQ(entries[0].identification.prepCode, 0x04);
}

// Column 1 has no default, so both placed rows are listed, in row order 2 then 5, after the
// shipped column-six entry at index 0.
TEST_F(VersionListEntries, BoardSpecificSlotsInRowOrderWhenTheDefaultIsMissing) {
    place(5, 1, 5, 0x01);
    place(2, 1, 2, 0x04);
    const auto entries = versionListEntries(1);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[1].deviceName, "2580  ");
    EXPECT_EQ(entries[1].identification.boardIndex, 2);
    EXPECT_STREQ(entries[2].deviceName, "2580  ");
    EXPECT_EQ(entries[2].identification.boardIndex, 5);
}

// A column-0 default hides its row 4, and the shipped column-6 default hides row 19, leaving two
// entries.
TEST_F(VersionListEntries, DefaultSlotHidesTheBoardSpecificOnes) {
    place(0, 0, 3, 0x01);
    place(4, 0, 4, 0x01);
    place(19, 6, 19, 0x01);
    const auto entries = versionListEntries(1);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].identification.boardIndex, 16);
    EXPECT_STREQ(entries[1].deviceName, "258   ");
    EXPECT_EQ(entries[1].identification.boardIndex, 3);
}

// With the column-6 default cleared, its row 16 is listed. The six names fix the order of groups,
// and the images in columns 7 and 8 produce no entry.
TEST_F(VersionListEntries, GroupsComeInTheirOrderAndColumnsSevenToNineAreNotListed) {
    clearSlot(0, 6);
    place(16, 6, 16, 0x01);
    place(6, 0, 6, 0x01);
    place(0, 5, 7, 0x01);
    place(0, 4, 7, 0x01);
    place(0, 3, 7, 0x01);
    place(0, 2, 7, 0x01);
    place(0, 7, 7, 0x01);
    place(0, 8, 7, 0x01);
    place(3, 2, 7, 0x01); // a group without board-specific rows
    const auto entries = versionListEntries(1);
    std::string names;
    for (const auto& entry : entries)
        names += std::string(entry.deviceName) + "|";
    EXPECT_EQ(names, "24HJ64|258   |2480  |248   |2320  |24J10 |");
}

TEST_F(VersionListEntries, EmptyBuildListsNothing) {
    clearSlot(0, 6);
    EXPECT_TRUE(versionListEntries(1).empty());
}

// Offset 14 lies in the first block, frame address 0, so the listed pair is the stored bytes XORed
// with keyByte(0, 1), ignoring the plain flag and the record's 1/1.
TEST_F(VersionListEntries, IdentificationIsReadFromTheProgramBytesEvenForPlainImages) {
    ImageContent content;
    content.programBytes = test::programWithIdent(40, 14, 9, 0x05);
    content.plainImage = 1;
    content.boardIndex = 1;
    content.prepCode = 1;
    placeImage(0, 4, content);
    const auto entries = versionListEntries(1);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].identification.boardIndex, 9 ^ keyByte(0, 1));
    EXPECT_EQ(entries[1].identification.prepCode, 0x05 ^ keyByte(0, 1));
}

TEST_F(VersionListEntries, ShortImageListsIdentificationZero) {
    // Three program bytes cannot hold a pair at offset 14, so the entry is listed with 0/0 instead
    // of being dropped.
    placeImage(0, 5, ImageContent{{0x01, 0x02, 0x03}, {}, {}, 0, 0, 0});
    const auto entries = versionListEntries(1);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].identification.boardIndex, 0);
    EXPECT_EQ(entries[1].identification.prepCode, 0);
}

} // namespace
} // namespace kv
