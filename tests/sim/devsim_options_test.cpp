// The command line of kestrovan-devsim.
#include "sim/devsim_options.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace kv::sim {
namespace {

// With no arguments the parser still yields a one-step script with device code 0x42, COM number 0
// and the key from buildKey(). The same options object is reused for the later parses in this
// test.
TEST(DevsimOptions, DefaultsAndAScriptOfTwoDevices) {
    DevsimOptions options;
    std::string error;
    ASSERT_EQ(parseDevsimOptions({}, options, error), ParseStatus::Ok);
    EXPECT_EQ(options.comNumber, 0);
    ASSERT_EQ(options.config.script.size(), 1u);
    EXPECT_EQ(options.config.script[0].deviceCode, 0x42);
    EXPECT_EQ(options.config.key, buildKey());

    // The step that --next opens keeps step 0's 0xFD and Basic and changes only its move-on.
    // --new-device before the third step's --device gives that step deviceId 1, while steps 0 and
    // 1 share 0. Both the --device=0xFD and --device 0x46 spellings are accepted, and --key none
    // leaves the key empty.
    ASSERT_EQ(
        parseDevsimOptions({"--com",    "7",         "--device=0xFD", "--bios",    "12",
                            "--basic",  "--keep",    "0x1000,0x100",  "--move-on", "programmed",
                            "--next",   "--move-on", "followup",      "--next",    "--new-device",
                            "--device", "0x46",      "--key",         "none",      "--nak",
                            "0x80:3",   "--split",   "1:5",           "--replug",  "200",
                            "--dump",   "out.hex"},
                           options, error),
        ParseStatus::Ok)
        << error;
    EXPECT_EQ(options.comNumber, 7);
    ASSERT_EQ(options.config.script.size(), 3u);
    EXPECT_EQ(options.config.script[0].deviceCode, 0xFD);
    EXPECT_EQ(options.config.script[0].keepStart, 0x1000);
    EXPECT_EQ(options.config.script[0].moveOn, MoveOn::ProgrammingCompleted);
    EXPECT_EQ(options.config.script[1].deviceCode, 0xFD);
    EXPECT_EQ(options.config.script[1].identMode, IdentMode::Basic);
    EXPECT_EQ(options.config.script[1].moveOn, MoveOn::FollowUpReceived);
    EXPECT_EQ(options.config.script[1].deviceId, 0u);
    EXPECT_EQ(options.config.script[2].deviceCode, 0x46);
    EXPECT_EQ(options.config.script[2].deviceId, 1u);
    EXPECT_FALSE(options.config.key.has_value());
    ASSERT_EQ(options.config.faults.nak.size(), 1u);
    EXPECT_EQ(options.config.faults.nak[0].address, 0x80u);
    EXPECT_EQ(options.config.faults.nak[0].times, 3u);
    EXPECT_EQ(options.config.faults.splitBytes, 1u);
    EXPECT_EQ(options.dumpPath, "out.hex");

    // Without --garbage-on, garbage goes before both poll replies and frame replies; --garbage-on
    // frames turns the poll side off.
    ASSERT_EQ(parseDevsimOptions({"--garbage", "0x00,0x11"}, options, error), ParseStatus::Ok);
    EXPECT_EQ(options.config.faults.garbage, (std::vector<std::uint8_t>{0x00, 0x11}));
    EXPECT_TRUE(options.config.faults.garbageBeforePollReplies);
    EXPECT_TRUE(options.config.faults.garbageBeforeFrameReplies);
    ASSERT_EQ(parseDevsimOptions({"--garbage-on", "frames", "--garbage", "0x00"}, options, error),
              ParseStatus::Ok);
    EXPECT_FALSE(options.config.faults.garbageBeforePollReplies);
}

TEST(DevsimOptions, BadOptionsAreRefusedWithTheirName) {
    // Each case fails on a single option: an unknown word, a missing or out-of-range value (COM 0,
    // device 0x100, split 0:10), an empty byte list, a NAK with three fields, a value given to the
    // flag --basic, or a 25-character record text.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},
        {"--com"},
        {"--com", "0"},
        {"--device", "0x100"},
        {"--bios", "x"},
        {"--basic=1"},
        {"--keep", "5"},
        {"--move-on", "later"},
        {"--key", "-1"},
        {"--phrase", "abc"},
        {"--split", "0:10"},
        {"--garbage-on", "x"},
        {"--polls", ""},
        {"--nak", "1:2:3"},
        {"--record-text", std::string(25, 'a')},
    };
    for (const auto& args : bad) {
        DevsimOptions options;
        std::string error;
        EXPECT_EQ(parseDevsimOptions(args, options, error), ParseStatus::Error) << args[0];
        // The error must name the option, and only the part before '=' is searched, so "--basic=1"
        // is checked for "--basic".
        EXPECT_NE(error.find(args[0].substr(0, args[0].find('='))), std::string::npos) << error;
    }
    // --help still gives Help rather than Ok when it follows valid options.
    DevsimOptions options;
    std::string error;
    EXPECT_EQ(parseDevsimOptions({"--device", "0x43", "--help"}, options, error),
              ParseStatus::Help);
}

// Each option's spelling and each default text must appear somewhere in the usage, in any order.
TEST(DevsimOptions, UsageListsEveryOptionWithItsDefault) {
    const std::string usage = devsimUsage();
    for (const char* text :
         {"--com N", "COM200", "--device CODE", "(default 0x42)", "--bios N", "(default 9)",
          "--line-timing", "(default 115200)", "--dump FILE", "--own-terminal", "--help"})
        EXPECT_NE(usage.find(text), std::string::npos) << text;
}

// The search starts at 200 in an empty directory. A dangling symlink named COM200 and a regular
// file named COM201 both count as taken, which gives 202.
TEST(DevsimOptions, FirstFreeComNumberSkipsTakenNames) {
    kv::test::TempDir dir;
    EXPECT_EQ(firstFreeComNumber(dir.path()), 200);
    ASSERT_EQ(symlink("/nonexistent", (dir.path() + "/COM200").c_str()), 0);
    std::ofstream(dir.path() + "/COM201") << "";
    EXPECT_EQ(firstFreeComNumber(dir.path()), 202);
}

} // namespace
} // namespace kv::sim
