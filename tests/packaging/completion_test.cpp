#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_port.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kv {
namespace {

struct CompletionCase {
    const char* name;
    const char* program;
    std::vector<std::string> words; // after the program; the last one is being completed
    std::string expected;           // the offers, one per line; "COM7" among others for ports
};

void PrintTo(const CompletionCase& c, std::ostream* out) {
    *out << c.name;
}

// Completes as bash does on TAB: the generated script is sourced and its function called
// with the words typed so far; the function asks the built kestrovan for the ports.
std::string complete(const std::string& program, const std::vector<std::string>& words,
                     const std::map<std::string, std::string>& environment) {
    const std::string script = std::string(test::completionsFolder()) + "/" + program;
    std::string function = "_" + program;
    std::replace(function.begin(), function.end(), '-', '_');
    std::vector<std::string> arguments{
        "-c",
        "source \"$1\"; fn=$2; shift 2; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
        "$fn \"$1\" 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\"",
        "complete",
        script,
        function,
        test::kestrovanProgram()};
    arguments.insert(arguments.end(), words.begin(), words.end());
    test::ChildProcess bash("/bin/bash", arguments, environment);
    EXPECT_EQ(bash.wait(), 0) << bash.standardError();
    return bash.standardOutput();
}

class CompletionTest : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(CompletionTest, OffersWhatTheProgramTakes) {
    test::PtyPort pty(7);
    test::TempDir files;
    std::ofstream(files.path() + "/memory.hex") << "";
    std::vector<std::string> words = GetParam().words;
    for (auto& word : words) {
        if (word == "DIR/")
            word = files.path() + "/mem";
    }
    std::string expected = GetParam().expected;
    if (expected == "DIR/")
        expected = files.path() + "/memory.hex\n";
    const std::string offers = complete(
        GetParam().program, words, {{"KESTROVAN_PORTS_DIR", pty.portMapDir()}, {"DISPLAY", ""}});
    if (expected == "COM7")
        EXPECT_NE(("\n" + offers).find("\nCOM7\n"), std::string::npos) << offers;
    else
        EXPECT_EQ(offers, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, CompletionTest,
    ::testing::Values(
        CompletionCase{"option", "kestrovan", {"--list-p"}, "--list-ports\n"},
        CompletionCase{"optionAfterOthers", "kestrovan", {"--headless", "--po"}, "--port\n"},
        CompletionCase{
            "simulatorOptionTakesItsValueAfterEquals", "kestrovan", {"--sim-dum"}, "--sim-dump=\n"},
        CompletionCase{"simulatorFlag", "kestrovan", {"--sim-line-t"}, "--sim-line-timing\n"},
        CompletionCase{"portNames", "kestrovan", {"--headless", "--port", ""}, "COM7"},
        CompletionCase{
            "portNamesAfterEquals", "kestrovan", {"--headless", "--port", "=", "CO"}, "COM7"},
        CompletionCase{"noOptionForAWord", "kestrovan", {"--headless", "x"}, "\n"},
        CompletionCase{"devsimOption", "kestrovan-devsim", {"--move"}, "--move-on\n"},
        CompletionCase{"devsimValueWithoutOffers", "kestrovan-devsim", {"--com", ""}, "\n"},
        CompletionCase{"devsimDumpFile", "kestrovan-devsim", {"--dump", "DIR/"}, "DIR/"},
        CompletionCase{"simulatorDumpFile", "kestrovan", {"--sim-dump", "=", "DIR/"}, "DIR/"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace kv
