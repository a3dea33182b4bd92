/*
 * Checks parseProgramOptions, which turns a command line into a mode plus the options that mode
 * takes, or into an error text when the line is refused. Table-driven cases cover the modes, port
 * names, result stores, report dates and time zones, firmware packages named by option, extension
 * or content, and the station's digest option. Simulator options pass on with their --sim- prefix
 * removed. The last test parses every option the --help text names, so the usage text and the
 * parser stay in step.
 */
#include "app/program_options.h"
#include "results/record_csv.h"
#include "sim/devsim_options.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kv {
namespace {

// One command line and what parsing must give: accepted or not and, when accepted, the mode and
// COM number; mode and comNumber are not checked on refused lines.
struct OptionsCase {
    std::vector<std::string> arguments;
    bool accepted;
    ProgramMode mode;
    std::optional<int> comNumber;
};

class ProgramOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProgramOptionsTest, AcceptsOrRefuses) {
    const auto& c = GetParam();
    const auto parsed = parseProgramOptions(c.arguments);
    ASSERT_EQ(parsed.options.has_value(), c.accepted) << parsed.error;
    // A refused line must carry an error text.
    if (!c.accepted) {
        EXPECT_FALSE(parsed.error.empty());
        return;
    }
    EXPECT_EQ(parsed.options->mode, c.mode);
    EXPECT_EQ(parsed.options->comNumber, c.comNumber);
}

using M = ProgramMode;
// Windowed mode takes stray words but no other mode's options; ports run from COM1 to COM257, the
// prefix matched in any case, while COM0, COM258, a leading zero or a device path are refused;
// --port needs --headless and is refused with --simulate; results stores are sqlite: or csv:, not
// database URLs; dates must be year-month-day, since not after until; --time-zone takes a known
// zone name, only for a report; only one results mode at a time, and --output only with a report.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramOptionsTest,
    ::testing::Values(OptionsCase{{}, true, M::windowed, {}},
                      OptionsCase{{"\\P"}, true, M::windowed, {}},
                      OptionsCase{{"anything", "else"}, true, M::windowed, {}},
                      OptionsCase{{"--headless"}, true, M::headless, {}},
                      OptionsCase{{"--headless", "--port", "COM1"}, true, M::headless, 1},
                      OptionsCase{{"--headless", "--port=com257"}, true, M::headless, 257},
                      OptionsCase{{"--port", "COM3", "--headless"}, true, M::headless, 3},
                      OptionsCase{{"--headless", "--port", "COM258"}, false, M::headless, {}},
                      OptionsCase{{"--headless", "--port", "COM0"}, false, M::headless, {}},
                      OptionsCase{{"--headless", "--port", "COM05"}, false, M::headless, {}},
                      OptionsCase{{"--headless", "--port", "/dev/ttyS0"}, false, M::headless, {}},
                      OptionsCase{{"--headless", "--port"}, false, M::headless, {}},
                      OptionsCase{{"--headless", "--simulate", "--port", "COM2"}, false, M::headless, {}},
                      OptionsCase{{"--headless", "--sim-code=0x42"}, false, M::headless, {}},
                      OptionsCase{{"--port", "COM2"}, false, M::windowed, {}},
                      OptionsCase{{"--headless", "extra"}, false, M::headless, {}},
                      OptionsCase{{"--frobnicate"}, false, M::windowed, {}},
                      OptionsCase{{"--version"}, true, M::version, {}},
                      OptionsCase{{"--help"}, true, M::help, {}},
                      OptionsCase{{"--list-ports"}, true, M::listPorts, {}},
                      OptionsCase{{"--list-ports", "--headless"}, false, M::listPorts, {}},
                      OptionsCase{{"--station", "--results", "sqlite:r.db"}, true, M::station, {}},
                      OptionsCase{{"--station", "--results=csv:/srv/bench", "--station-name", "b3"}, true, M::station, {}},
                      OptionsCase{{"--station", "--results", "mysql://db/x"}, false, M::station, {}},
                      OptionsCase{{"--station", "--results", "postgresql://u:pw@db/x"}, false, M::station, {}},
                      OptionsCase{{"--station", "--results", "csv:d", "--log", "f.csv"}, false, M::station, {}},
                      OptionsCase{{"--headless", "--results", "sqlite:r.db"}, false, M::headless, {}},
                      OptionsCase{{"--results-export", "sqlite:r.db", "--since", "2026-12-16", "--failed"}, true, M::resultsExport, {}},
                      OptionsCase{{"--results-export", "csv:d", "--until", "16.12.2026"}, false, M::resultsExport, {}},
                      OptionsCase{{"--results-export", "csv:d", "--station"}, false, M::resultsExport, {}},
                      OptionsCase{{"--failed"}, false, M::windowed, {}},
                      OptionsCase{{"--station-name", "b3"}, false, M::windowed, {}},
                      OptionsCase{{"--station", "--station-name", "b\xC3\xA4nk-3"}, true, M::station, {}},
                      OptionsCase{{"--station", "--station-name", "bench\xFF"}, false, M::station, {}},
                      OptionsCase{{"--results-export", "csv:d", "--station-name", "b\xC0\xAF"}, false, M::resultsExport, {}},
                      OptionsCase{{"--results-export", "csv:d", "--since", "2026-12-16T07:-1:00Z"}, false, M::resultsExport, {}},
                      OptionsCase{{"--results-report", "csv:d"}, true, M::resultsReport, {}},
                      OptionsCase{{"--results-report=sqlite:r.db", "--output", "r.html", "--since", "2026-12-16", "--station-name", "b3"}, true, M::resultsReport, {}},
                      OptionsCase{{"--results-report", "csv:d", "--failed"}, false, M::resultsReport, {}},
                      OptionsCase{{"--results-report", "csv:d", "--since", "2026-12-17", "--until", "2026-12-16"}, false, M::resultsReport, {}},
                      OptionsCase{{"--results-report", "csv:d", "--time-zone", "Europe/Rome"}, true, M::resultsReport, {}},
                      OptionsCase{{"--results-report", "csv:d", "--time-zone", "Mars/Olympus"}, false, M::resultsReport, {}},
                      OptionsCase{{"--results-report", "csv:d", "--time-zone", "../../etc/passwd"}, false, M::resultsReport, {}},
                      OptionsCase{{"--results-export", "csv:d", "--time-zone", "UTC"}, false, M::resultsExport, {}},
                      OptionsCase{{"--results-report", "csv:d", "--results-export", "csv:d"}, false, M::resultsReport, {}},
                      OptionsCase{{"--results-export", "csv:d", "--output", "r.html"}, false, M::resultsExport, {}},
                      OptionsCase{{"--output", "r.html"}, false, M::windowed, {}}),
    test::ArgumentsCaseName());

// A package named by an option, or alone by its extension as a file manager names it.
TEST(ProgramOptions, AFirmwarePackageIsNamedByAnOptionOrByItsExtension) {
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        ProgramMode mode;
        std::optional<std::string> firmwareFile;
    };
    // An extension counts only when it ends the name and has a stem before it, matched in any
    // case; two packages, --firmware without a value, or --firmware with --list-ports are refused.
    const Case cases[] = {
        {{"release.kvfw"}, true, M::windowed, "release.kvfw"},
        {{"\\P", "Release.KVFW"}, true, M::windowed, "Release.KVFW"},
        {{".kvfw"}, true, M::windowed, std::nullopt},
        {{"release.kvfw.bak"}, true, M::windowed, std::nullopt},
        {{"--headless", "--firmware", "release.bin"}, true, M::headless, "release.bin"},
        {{"--station", "--firmware=release.kvfw"}, true, M::station, "release.kvfw"},
        {{"--firmware-info", "release.kvfw"}, true, M::firmwareInfo, "release.kvfw"},
        {{"a.kvfw", "b.kvfw"}, false, M::windowed, std::nullopt},
        {{"--headless", "--firmware", "a.kvfw", "b.kvfw"}, false, M::headless, std::nullopt},
        {{"--list-ports", "--firmware", "release.kvfw"}, false, M::listPorts, std::nullopt},
        {{"--headless", "--firmware"}, false, M::headless, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto parsed = parseProgramOptions(c.arguments);
        ASSERT_EQ(parsed.options.has_value(), c.accepted) << parsed.error;
        if (!c.accepted)
            continue;
        EXPECT_EQ(parsed.options->mode, c.mode);
        EXPECT_EQ(parsed.options->firmwareFile, c.firmwareFile);
    }
}

// Files as a file manager or a desktop hands them over, in a folder named in several
// scripts: a package by its name or by its content alone; any other file is never
// ignored (the window opens it as a package and its refusal names it; elsewhere it is
// refused by name).
TEST(ProgramOptions, AnArrivingFileIsAPackageByItsNameOrItsContentAndNeverIgnored) {
    test::TempDir files;
    // A folder name with non-ASCII characters, turned into a u8string path so that the filesystem
    // library reads its bytes as UTF-8.
    const std::string folder = files.path() + "/Mise \u00e0 jour \u00fc \u00df \u66f4\u65b0";
    std::filesystem::create_directory(std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(folder.data()), folder.size())));
    // Writes the given bytes to a file of that name in the folder and returns its path.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    // The eight bytes a package starts with; byContent begins with them under a name with no
    // extension, while other holds text that does not match them.
    const std::string magic("KVFW\r\n\x1a\n", 8);
    const std::string named = write("release.kvfw", "anything");
    const std::string byContent = write("release", magic + "rest");
    const std::string other = write("notes.txt", "KVFW but not the magic");
    // Opening a pipe waits for its writer: only a plain file is looked into.
    const std::string pipe = folder + "/pipe";
    // A FIFO, whose open for reading blocks until a writer comes, checks that only plain files are
    // opened to look at their content.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        std::optional<std::string> firmwareFile;
    };
    // In windowed mode a file that is not a package is still taken as the firmware file, and a
    // folder is accepted with none; headless or station mode refuses such a file, two files are
    // refused, and each refusal's error names the last argument.
    const Case cases[] = {
        {{named}, true, named},
        {{byContent}, true, byContent},
        {{"\\P", byContent}, true, byContent},
        {{"--headless", byContent}, true, byContent},
        {{other}, true, other},
        {{folder}, true, std::nullopt},
        {{"--headless", other}, false, {}},
        {{"--station", other}, false, {}},
        {{byContent, other}, false, {}},
        {{other, other}, false, {}},
        {{pipe}, true, pipe},
        {{"--headless", pipe}, false, {}},
    };
    // A parse that waits on the pipe is let go, so that the case fails rather than hangs.
    std::promise<void> parsedAll;
    // Parsing runs on its own thread so that the main thread can free it if it blocks on the pipe.
    std::thread parsing([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.arguments));
            const auto parsed = parseProgramOptions(c.arguments);
            EXPECT_EQ(parsed.options.has_value(), c.accepted) << parsed.error;
            if (parsed.options && c.accepted)
                EXPECT_EQ(parsed.options->firmwareFile, c.firmwareFile);
            else if (!c.accepted)
                EXPECT_NE(parsed.error.find(c.arguments.back()), std::string::npos)
                    << parsed.error;
        }
        parsedAll.set_value();
    });
    const auto parsedAllNow = parsedAll.get_future();
    // Parsing gets 10 s; until it is done, the main thread then opens the pipe for writing without
    // blocking every 100 ms, which releases a reader stuck in open, so that join returns; ended
    // records whether parsing finished in time.
    const bool ended = parsedAllNow.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (parsedAllNow.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    parsing.join();
    EXPECT_TRUE(ended) << "the options were still being read after 10 s";
}

// The station hands its workers the digest of the package it checked; nobody else may.
TEST(ProgramOptions, TheCheckedPackagesDigestIsForOneWorkerWithItsPackage) {
    // 64 lowercase hexadecimal characters; the same length in upper case is refused.
    const std::string digest(64, 'a');
    const std::vector<std::vector<std::string>> accepted = {
        {"--headless", "--events", "--firmware", "p.kvfw", "--firmware-signed-sha256", digest}};
    // Refused without --firmware, without --headless, with --station, with a value that is too
    // short, or with upper-case digits.
    const std::vector<std::vector<std::string>> refused = {
        {"--headless", "--firmware-signed-sha256", digest},
        {"--firmware", "p.kvfw", "--firmware-signed-sha256", digest},
        {"--station", "--firmware", "p.kvfw", "--firmware-signed-sha256", digest},
        {"--headless", "--firmware", "p.kvfw", "--firmware-signed-sha256", "ABC"},
        {"--headless", "--firmware", "p.kvfw", "--firmware-signed-sha256", std::string(64, 'A')}};
    for (const auto& arguments : accepted)
        EXPECT_TRUE(parseProgramOptions(arguments).options) << ::testing::PrintToString(arguments);
    for (const auto& arguments : refused)
        EXPECT_FALSE(parseProgramOptions(arguments).options) << ::testing::PrintToString(arguments);
}

// A report's dates are the plant's midnights; a time with its Z stays as written.
TEST(ProgramOptions, AReportsDatesAreThePlantsMidnights) {
    // A bare date is midnight in the given zone: Chicago is six hours behind UTC in winter, so
    // midnight is 06:00 UTC, while a time written with Z is kept; in summer Rome is two hours
    // ahead, so its midnight is 22:00 UTC the day before.
    const auto parsed = parseProgramOptions({"--results-report", "csv:d", "--time-zone",
                                             "America/Chicago", "--since", "2026-12-16", "--until",
                                             "2026-12-17T00:00:00Z"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(isoTime(*parsed.options->exportQuery.since), "2026-12-16T06:00:00Z");
    EXPECT_EQ(isoTime(*parsed.options->exportQuery.until), "2026-12-17T00:00:00Z");
    EXPECT_EQ(parsed.options->exportQuery.timeZone, "America/Chicago");
    const auto summer = parseProgramOptions(
        {"--results-report", "csv:d", "--time-zone", "Europe/Rome", "--since", "2026-07-01"});
    ASSERT_TRUE(summer.options) << summer.error;
    EXPECT_EQ(isoTime(*summer.options->exportQuery.since), "2026-06-30T22:00:00Z");
}

TEST(ProgramOptions, SimulatorOptionsArePassedOnWithoutTheirPrefix) {
    const auto parsed =
        parseProgramOptions({"--headless", "--simulate", "--sim-code=0x42", "--sim-nak-write=0x40:5"});
    ASSERT_TRUE(parsed.options);
    EXPECT_TRUE(parsed.options->simulate);
    // The prefix goes and the order stays: "--sim-code=0x42" reaches the simulator as
    // "--code=0x42".
    EXPECT_EQ(parsed.options->simulatorArguments,
              (std::vector<std::string>{"--code=0x42", "--nak-write=0x40:5"}));
}

// Every option --help names is one that is really taken (by the simulated device, for a
// --sim- option), so its examples can be typed as they stand.
TEST(UsageText, EveryOptionItNamesIsTaken) {
    const std::string text = usageText();
    // Matches "--" and a letter, then letters and hyphens, with an optional "=" value that runs up
    // to whitespace, a comma or a closing parenthesis.
    const std::regex optionPattern(R"(--[A-Za-z][A-Za-z-]*(=[^\s,)]*)?)");
    int checked = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), optionPattern);
         it != std::sregex_iterator(); ++it) {
        const std::string named = it->str();
        // Upper-case words are placeholders ("--sim-OPTION[=VALUE]").
        if (std::any_of(named.begin(), named.end(), [](char c) { return std::isupper(c); }))
            continue;
        ++checked;
        if (named.starts_with("--sim-")) {
            sim::DevsimOptions options;
            std::string error;
            // substr(6) drops the six characters of "--sim-", and the rest, with "--" in front,
            // must parse as a simulator option.
            EXPECT_EQ(sim::parseDevsimOptions({"--" + named.substr(6)}, options, error),
                      sim::ParseStatus::Ok)
                << named << ": " << error;
            continue;
        }
        // Parsed alone, an option may still be refused for lacking others, but never as unknown.
        const auto parsed = parseProgramOptions({named});
        EXPECT_EQ(parsed.error.find("unknown option"), std::string::npos) << named;
    }
    // At least eight checked options guards against a pattern that matches nothing.
    EXPECT_GE(checked, 8) << text;
}

} // namespace
} // namespace kv
