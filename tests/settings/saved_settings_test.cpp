/*
 * Tests the saved-port layer. writeSetting and readSetting store text per edition selector under
 * the folder named by an environment variable, which the fixture points at a fresh temporary
 * directory. portIndexFromText and portIndexToText turn that text into a 16-bit port index and
 * back.
 */
#include "app/edition.h"
#include "app/saved_settings.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kv {
namespace {

class SavedSettingsTest : public ::testing::Test {
  protected:
    test::TempDir root;
    test::ScopedEnv settingsDir{"KESTROVAN_SETTINGS_DIR", root.path()};
};

struct StoredTextCase {
    std::optional<std::string> stored; // none: the value was never written
    std::int16_t portIndex;
};

TEST_F(SavedSettingsTest, StoredTextGivesThePortIndex) {
    // Parsing skips leading blanks, takes one sign and the digits after it, and stops at the first
    // other character. The result wraps to 16 bits: 70000 - 65536 gives 4464, 65535 gives -1 and
    // 4294967297 gives 1. Text without digits, such as abc or +-3, gives 0.
    const StoredTextCase cases[] = {
        {"12", 12}, {"abc", 0},        {"70000", 4464},   {"-1", -1},        {" +7x", 7},
        {"", 0},    {std::nullopt, 0}, {"0", 0},          {"-70000", -4464}, {"65535", -1},
        {"+-3", 0}, {"\t 42", 42},     {"4294967297", 1},
    };
    for (const auto& c : cases) {
        // Each row gets its own folder, so a row that writes nothing cannot read a value left by
        // an earlier row.
        test::TempDir caseRoot;
        test::ScopedEnv caseDir("KESTROVAN_SETTINGS_DIR", caseRoot.path());
        if (c.stored)
            writeSetting("com", *c.stored, editionSelector(Edition::A));
        const std::string text = readSetting("com", editionSelector(Edition::A));
        // A value never written reads back as empty text, which parses to 0.
        EXPECT_EQ(text, c.stored.value_or("")) << "stored: " << c.stored.value_or("<missing>");
        EXPECT_EQ(portIndexFromText(text), c.portIndex)
            << "stored: " << c.stored.value_or("<missing>");
    }
}

TEST_F(SavedSettingsTest, PortIndexBecomesSignedDecimalText) {
    const std::pair<std::int16_t, const char*> cases[] = {
        {0, "0"}, {4, "4"}, {12, "12"}, {-1, "-1"}, {32767, "32767"}, {-32768, "-32768"}};
    for (const auto& [portIndex, text] : cases) {
        // The round trip must hold across the whole int16 range, both extremes included.
        EXPECT_EQ(portIndexToText(portIndex), text);
        EXPECT_EQ(portIndexFromText(portIndexToText(portIndex)), portIndex);
    }
}

TEST_F(SavedSettingsTest, EachEditionKeepsItsOwnPort) {
    writeSetting("com", "2", editionSelector(Edition::A));
    writeSetting("com", "5", editionSelector(Edition::B));
    writeSetting("com", "-1", editionSelector(Edition::C));

    EXPECT_EQ(readSetting("com", editionSelector(Edition::A)), "2");
    EXPECT_EQ(readSetting("com", editionSelector(Edition::B)), "5");
    EXPECT_EQ(readSetting("com", editionSelector(Edition::C)), "-1");
    // Selectors other than 1 and 2 are edition A.
    EXPECT_EQ(readSetting("com", 7), "2");
    EXPECT_EQ(readSetting("com", -1), "2");
}

TEST_F(SavedSettingsTest, PortChosenInOneEditionIsNotSeenByAnother) {
    // A read finds only its own edition's value, so B's write leaves A and C empty.
    writeSetting("com", "9", editionSelector(Edition::B));
    EXPECT_EQ(readSetting("com", editionSelector(Edition::A)), "");
    EXPECT_EQ(readSetting("com", editionSelector(Edition::C)), "");
}

TEST_F(SavedSettingsTest, RewritingReplacesTheValue) {
    writeSetting("com", "3", editionSelector(Edition::C));
    writeSetting("com", "11", editionSelector(Edition::C));
    EXPECT_EQ(readSetting("com", editionSelector(Edition::C)), "11");
}

TEST_F(SavedSettingsTest, UnwritableSettingsLeaveThePreviousPort) {
    writeSetting("com", "6", editionSelector(Edition::A));
    {
        // A settings root below a regular file cannot be created, not even by root.
        const std::string blocker = root.path() + "/plain-file";
        FILE* file = std::fopen(blocker.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        // This root lies below a regular file, so the write fails without any report and the read
        // inside the scope finds no value.
        test::ScopedEnv blocked("KESTROVAN_SETTINGS_DIR", blocker + "/registry");
        writeSetting("com", "9", editionSelector(Edition::A));
        EXPECT_EQ(readSetting("com", editionSelector(Edition::A)), "");
    }
    // Once the scoped variable is restored, the earlier value is still there, untouched by the
    // failed write.
    EXPECT_EQ(readSetting("com", editionSelector(Edition::A)), "6");
}

} // namespace
} // namespace kv
