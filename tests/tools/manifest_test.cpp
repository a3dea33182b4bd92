/*
 * Tests the manifest reader: each line that is not blank or a comment reads as slot, row, column,
 * then a hex file name or the word empty, then options. The options are plain, board and prep.
 * Errors name the manifest file and line.
 */
#include <gtest/gtest.h>

#include "tools/manifest.h"

namespace kv::pack {
namespace {

TEST(Manifest, SlotsWithOptionsCommentsAndPlaceholders) {
    const std::string text = "# payload\n"
                             "\n"
                             "slot 0 6 app.hex board=16 prep=0x84   # default image\n"
                             "  slot 254 9 empty plain\n"
                             "slot 2 1 board.hex plain board=0x20 prep=3\n";
    std::vector<ManifestSlot> slots;
    ASSERT_FALSE(parseManifest(text, "manifest.txt", slots).has_value());
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].row, 0);
    EXPECT_EQ(slots[0].column, 6);
    EXPECT_EQ(slots[0].hexFile, "app.hex");
    EXPECT_EQ(slots[0].plainImage, 0);
    EXPECT_EQ(slots[0].boardIndex, 16);
    EXPECT_EQ(slots[0].prepCode, 0x84);
    EXPECT_EQ(slots[0].line, 3);
    EXPECT_EQ(slots[1].row, 254);
    // The word empty leaves hexFile empty and marks no image for the slot.
    EXPECT_TRUE(slots[1].hexFile.empty());
    EXPECT_EQ(slots[1].plainImage, 1);
    EXPECT_EQ(slots[2].boardIndex, 0x20);
    EXPECT_EQ(slots[2].prepCode, 3);
    EXPECT_EQ(slots[2].plainImage, 1);
}

TEST(Manifest, BadLinesAreNamed) {
    struct Case {
        const char* name;
        const char* text;
        int line;
        const char* message;
    };
    // Row 254 is accepted, while 255 and -1 are refused; columns must be 0 to 9; board and prep
    // values must fit in a byte; a repeated row and column is reported at the later line and names
    // the earlier one.
    const Case cases[] = {
        {"not a slot", "image 0 6 a.hex\n", 1, "expected 'slot"},
        {"missing file", "slot 0 6\n", 1, "expected 'slot"},
        {"row 255", "\nslot 255 6 a.hex\n", 2, "row '255'"},
        {"negative row", "slot -1 6 a.hex\n", 1, "row '-1'"},
        {"column 10", "slot 0 10 a.hex\n", 1, "column '10' must be 0 to 9"},
        {"column not a number", "slot 0 six a.hex\n", 1, "column 'six'"},
        {"unknown option", "slot 0 6 a.hex fast\n", 1, "unknown option 'fast'"},
        {"board too big", "slot 0 6 a.hex board=256\n", 1, "'256' is not a byte"},
        {"prep not a number", "slot 0 6 a.hex prep=0xZZ\n", 1, "'0xZZ' is not a byte"},
        {"duplicate", "slot 0 6 a.hex\nslot 0 6 empty\n", 2, "already declared on line 1"},
    };
    for (const Case& c : cases) {
        std::vector<ManifestSlot> slots;
        const auto problem = parseManifest(c.text, "manifest.txt", slots);
        ASSERT_TRUE(problem.has_value()) << c.name;
        EXPECT_EQ(problem->file, "manifest.txt") << c.name;
        EXPECT_EQ(problem->line, c.line) << c.name;
        EXPECT_NE(problem->message.find(c.message), std::string::npos)
            << c.name << ": " << problem->message;
    }
}

} // namespace
} // namespace kv::pack
