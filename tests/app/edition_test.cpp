/*
 * Tests the edition chosen from an edition string, the title text, the token search and the
 * edition selector numbers. The parameterised table feeds decideEdition one string per case,
 * including no string at all and an empty one, and names each case after its string. The other
 * tests pin the exact title format and the case-sensitive substring search.
 */
#include "app/edition.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>

namespace kv {
namespace {

struct EditionCase {
    std::optional<std::string_view> editionString;
    Edition expected;
};

class EditionDecisionTest : public ::testing::TestWithParam<EditionCase> {};

TEST_P(EditionDecisionTest, PicksTheMainWindow) {
    EXPECT_EQ(decideEdition(GetParam().editionString), GetParam().expected)
        << (GetParam().editionString ? *GetParam().editionString : "<none>");
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, EditionDecisionTest,
    ::testing::Values(EditionCase{"HVN 1C 01.01.05.01", Edition::B},
                      EditionCase{std::nullopt, Edition::A},
                      EditionCase{"QD880 02.01", Edition::A},
                      EditionCase{"QD 02.01", Edition::C},
                      EditionCase{"AQDB", Edition::C},
                      EditionCase{"TX. 1.0", Edition::C},
                      EditionCase{"X. 1.0", Edition::C},
                      EditionCase{"T 1.0", Edition::A},
                      EditionCase{"T. 1.0", Edition::C},
                      EditionCase{"WUN QD880", Edition::B},
                      EditionCase{"TXB 3", Edition::B},
                      EditionCase{"ZINDA 7", Edition::C},
                      EditionCase{"GALVERO", Edition::C},
                      EditionCase{"hvn lower case", Edition::A},
                      EditionCase{"NEB 01", Edition::A},
                      EditionCase{"JOR 01", Edition::A},
                      EditionCase{"", Edition::A}),
    [](const auto& testCase) {
        // The index goes into each name, and "none" stands for the case without a string.
        return test::caseName(testCase.index, testCase.param.editionString.value_or("none"));
    });

TEST(TitleText, ConcatenatesTheFixedPartsAndTheBuildDate) {
    const std::string title = buildTitleText("HVN 1C 01.01.05.01");
    // The bracketed date is a month abbreviation, a space-padded day and a four-digit year, eleven
    // characters in all, as the buildDate length check also requires.
    EXPECT_TRUE(std::regex_match(
        title, std::regex(R"(Updater 2\.7 - HVN 1C 01\.01\.05\.01   \[ [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} \])")))
        << title;
    EXPECT_EQ(buildDate().size(), 11u);
    EXPECT_EQ(buildTime().size(), 8u);
}

TEST(Tokens, PlainSubstringSearchWithCase) {
    // A token matches anywhere in the text, case counts, and an empty text matches nothing.
    EXPECT_TRUE(hasToken("xxQD880yy", "QD"));
    EXPECT_TRUE(hasToken("ATX.B", "X."));
    EXPECT_FALSE(hasToken("qd", "QD"));
    EXPECT_FALSE(hasToken("", "QD"));
}

TEST(EditionSelector, MatchesTheSettingsKeys) {
    // The selector numbers follow the settings key order, A = 0 through C = 2.
    EXPECT_EQ(editionSelector(Edition::A), 0);
    EXPECT_EQ(editionSelector(Edition::B), 1);
    EXPECT_EQ(editionSelector(Edition::C), 2);
}

} // namespace
} // namespace kv
