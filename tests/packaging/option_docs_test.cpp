#include "app/program_options.h"
#include "packaging/man_page.h"
#include "packaging/option_docs.h"
#include "sim/devsim_options.h"

#include <gtest/gtest.h>

namespace kv::packaging {
namespace {

// What a reader must see is what roff prints: no escape eaten, no line taken as a request.
TEST(ManPage, RoffTextKeepsWhatTheHelpSays) {
    EXPECT_EQ(roffText("\\P"), "\\eP");
    EXPECT_EQ(roffText("--port"), "\\-\\-port");
    EXPECT_EQ(roffText("first\n.second\n'third"), "first\n\\&.second\n\\&'third");
    EXPECT_EQ(roffText("a.b 'c'"), "a.b 'c'");
}

TEST(ManPage, EveryOptionOfTheTableIsAParagraphWithItsArgument) {
    const std::string page = fillManTemplate(
        ".TH X 1 \"@DATE@\" \"Kestrovan @VERSION@\"\n.SH OPTIONS\n@OPTIONS@\n.SH END\n", "9.8",
        "2026-01-02", kestrovanOptionDocs());
    EXPECT_EQ(page.substr(0, page.find('\n')), ".TH X 1 \"2026-01-02\" \"Kestrovan 9.8\"");
    EXPECT_NE(page.find(".TP\n\\fB\\-\\-port\\fR \\fICOMn\\fR\nwith \\-\\-headless: the port"),
              std::string::npos)
        << page;
    for (const auto& row : kestrovanOptionDocs())
        EXPECT_NE(page.find(".TP\n\\fB" + roffText(row.option) + "\\fR"), std::string::npos)
            << row.option;
    EXPECT_NE(page.find("exit\n.SH END\n"), std::string::npos)
        << "no blank line before the next section";
}

// The help table is written beside the parser: an option it lists that the parser does
// not know would be documented and refused.
TEST(OptionTables, EveryListedOptionIsAccepted) {
    for (const auto& row : programOptionHelp()) {
        std::string option(row.option);
        if (!option.starts_with("--") || option.find('[') != std::string::npos)
            continue;
        std::vector<std::string> arguments{option};
        if (!row.argument.empty())
            arguments.push_back("COM3");
        if (option != "--headless")
            arguments.push_back("--headless");
        const auto parsed = parseProgramOptions(arguments);
        EXPECT_EQ(parsed.error.find("unknown option"), std::string::npos)
            << option << ": " << parsed.error;
    }
    // The example the help gives for the simulator's options must be one of them.
    std::string example;
    for (const auto& row : programOptionHelp()) {
        if (const auto at = row.help.find("e.g. --sim-"); at != std::string_view::npos)
            example = std::string(
                row.help.substr(at + 5, row.help.find_first_of(" \n", at + 5) - at - 5));
    }
    ASSERT_FALSE(example.empty());
    const auto parsed = parseProgramOptions({"--headless", "--simulate", example});
    ASSERT_TRUE(parsed.options) << parsed.error;
    sim::DevsimOptions device;
    std::string error;
    EXPECT_EQ(sim::parseDevsimOptions(parsed.options->simulatorArguments, device, error),
              sim::ParseStatus::Ok)
        << error;
}

} // namespace
} // namespace kv::packaging
