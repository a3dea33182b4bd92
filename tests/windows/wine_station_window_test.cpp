// kestrovan.exe --station under Wine: the station's window, a report list with a row per
// port, against simulated devices mapped as COM ports of the prefix. Read as an operator
// reads it: the cells' texts through the inspector, their colours from the screen.
#include "tests/support/temp_dir.h"
#include "tests/windows/devsim_peer.h"
#include "tests/windows/edition_b_program.h"
#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace kv {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::WineDesktop;

constexpr std::size_t verdictColumn = 5;
const test::Colour verdictGreen{0, 128, 0};
const test::Colour verdictRed{255, 0, 0};

// The station window's table, or null.
const json* tableOf(const json& window) {
    return test::nthControlOf(window, "SysListView32", 0);
}

// The table's row of a port, or null.
const json* rowOfPort(const json& window, const std::string& port) {
    const json* table = tableOf(window);
    if (!table)
        return nullptr;
    for (const auto& row : (*table)["rows"]) {
        if (!row.empty() && row[0]["text"] == port)
            return &row;
    }
    return nullptr;
}

std::string verdictOf(const json& window, const std::string& port) {
    const json* row = rowOfPort(window, port);
    return row && row->size() > verdictColumn ? (*row)[verdictColumn]["text"].get<std::string>()
                                              : "";
}

// The verdict cell's colour away from its text, as the screen shows it.
test::Colour verdictColourOf(const json& window, const std::string& port,
                             const test::Screenshot& shot) {
    const json* row = rowOfPort(window, port);
    if (!row || row->size() <= verdictColumn)
        return {};
    const auto& r = (*row)[verdictColumn]["rect"];
    return shot.at(r[0].get<int>() + 3, r[1].get<int>() + 3);
}

// Wine enters a port mapped through its Ports key in SERIALCOMM, where the station finds
// a named port present, when the wineserver starts; the next one starts once the last has
// gone, so it reads the registry the last one saved.
void listStationPorts(const std::map<int, std::string>& devices) {
    for (const auto& [comNumber, path] : devices) {
        auto map = WineDesktop::start("reg", {"add", "HKLM\\Software\\Wine\\Ports", "/v",
                                              "COM" + std::to_string(comNumber), "/d", path, "/f"});
        ASSERT_EQ(map->wait(60s), 0);
    }
    const std::string server = test::environmentValue("KESTROVAN_WINESERVER");
    test::ChildProcess(server, {"-k"}, {}).wait(30s);
    test::ChildProcess(server, {"-w"}, {}).wait(30s);
}

void unlistStationPorts(const std::vector<int>& comNumbers) {
    for (const int comNumber : comNumbers) {
        auto unmap = WineDesktop::start("reg", {"delete", "HKLM\\Software\\Wine\\Ports", "/v",
                                                "COM" + std::to_string(comNumber), "/f"});
        EXPECT_EQ(unmap->wait(60s), 0);
    }
}

// Two devices that take the image and one of another board that refuses it: each row
// ends with its own verdict, green or red, and stays so while its device is present;
// the log holds one record per device; closing the window stops the watches and ends the program
// with 1 for the failure.
TEST(WineStationWindow, EachRowShowsItsDevicesVerdictInItsColour) {
    test::TempDir ports;
    const sim::Identity made = test::suitedIdentity(test::sample16Bit);
    auto first = test::startDeviceAsCom(ports.path(), 21);
    auto second = test::startDeviceAsCom(ports.path(), 22);
    auto refusing =
        test::startDeviceAsCom(ports.path(), 23, {"--board", std::to_string(made.boardIndex + 1)});
    ASSERT_NO_FATAL_FAILURE(listStationPorts(
        {{21, first->devicePath()}, {22, second->devicePath()}, {23, refusing->devicePath()}}));
    const std::string log = ports.path() + "/station.csv";
    const std::string windowsLog = test::windowsPathOf(log);
    auto station = WineDesktop::start(test::environmentValue("KESTROVAN_WINDOWS_PROGRAM"),
                                      {"--station", "--port", "COM21", "--port", "COM22", "--port",
                                       "COM23", "--log", windowsLog});
    const auto done = WineDesktop::waitForWindow(
        test::editionBImage, "",
        [](const json& w) {
            return w["class"] == "KestrovanForm" && tableOf(w) &&
                   std::ranges::all_of(
                       std::vector<std::string>{"COM21", "COM22", "COM23"},
                       [&](const std::string& port) { return !verdictOf(w, port).empty(); });
        },
        180s);
    unlistStationPorts({21, 22, 23});
    ASSERT_TRUE(done) << WineDesktop::survey(test::editionBImage).dump();
    const json& window = *done;
    EXPECT_NE(window["text"].get<std::string>().find(" - Station"), std::string::npos);
    EXPECT_EQ(verdictOf(window, "COM21"), "Program OK");
    EXPECT_EQ(verdictOf(window, "COM22"), "Program OK");
    EXPECT_NE(verdictOf(window, "COM23"), "Program OK");

    const test::Screenshot shot = WineDesktop::screenshot();
    EXPECT_EQ(verdictColourOf(window, "COM21", shot), verdictGreen);
    EXPECT_EQ(verdictColourOf(window, "COM22", shot), verdictGreen);
    EXPECT_EQ(verdictColourOf(window, "COM23", shot), verdictRed) << "the failure on its row alone";

    std::ifstream in(log);
    std::vector<std::string> records;
    for (std::string line; std::getline(in, line);)
        records.push_back(line);
    ASSERT_EQ(records.size(), 4u) << "a header and one record per device";
    for (const char* port : {"\"COM21\"", "\"COM22\"", "\"COM23\""})
        EXPECT_EQ(std::ranges::count_if(records,
                                        [&](const std::string& record) {
                                            return record.find(port) != std::string::npos;
                                        }),
                  1)
            << port;

    if (const std::string folder = test::environmentValue("KESTROVAN_SCREENSHOT_DIR");
        !folder.empty()) {
        const auto& r = window["rect"];
        const int left = r[0], top = r[1], right = r[2], bottom = r[3];
        test::ChildProcess crop("/usr/bin/import",
                                {"-window", "root", "-display",
                                 test::environmentValue("KESTROVAN_DISPLAY"), "-crop",
                                 std::to_string(right - left) + "x" + std::to_string(bottom - top) +
                                     "+" + std::to_string(left) + "+" + std::to_string(top),
                                 "+repage", folder + "/windows-station.png"},
                                {});
        EXPECT_EQ(crop.wait(30s), 0);
    }

    ASSERT_TRUE(WineDesktop::act("close", test::editionBImage, window["text"]));
    EXPECT_EQ(station->wait(60s), 1) << "a failure among the runs";
    EXPECT_TRUE(test::holdsSample(first->stop(), test::sample16Bit));
    EXPECT_TRUE(test::holdsSample(second->stop(), test::sample16Bit));
    EXPECT_TRUE(refusing->stop().empty()) << "the refused device is left unwritten";
}

// The words of a process's command line: Wine's processes carry the Windows program's own
// arguments, either as separate strings or as one.
std::vector<std::string> commandWordsOf(const std::filesystem::path& process) {
    std::ifstream in(process / "cmdline");
    const std::string line((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> words;
    std::string word;
    for (const char c : line + '\0') {
        if (c != '\0' && c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::exchange(word, {}));
        }
    }
    return words;
}

bool runsInThisPrefix(const std::filesystem::path& process) {
    std::ifstream in(process / "environ");
    const std::string environment((std::istreambuf_iterator<char>(in)), {});
    const std::string own = "WINEPREFIX=" + test::environmentValue("WINEPREFIX");
    return ('\0' + environment + '\0').find('\0' + own + '\0') != std::string::npos;
}

// The process ids of this test's Wine workers for a port: the port as a whole word, in
// this test's prefix, and not the station itself.
std::vector<int> workersOf(const std::string& port) {
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos ||
            !runsInThisPrefix(entry.path()))
            continue;
        const auto words = commandWordsOf(entry.path());
        if (std::ranges::count(words, port) && !std::ranges::count(words, "--station"))
            found.push_back(std::stoi(name));
    }
    return found;
}

std::vector<std::string> recordsOf(const std::string& log) {
    std::ifstream in(log);
    std::vector<std::string> records;
    for (std::string line; std::getline(in, line);)
        records.push_back(line);
    return records;
}

// A forced end of the session during a run: the window first refused it, then every
// worker is stopped as Stop does, one frozen mid-write is ended by force, and each
// port's verdict is recorded once before the window returns (the system ends the process
// then: the inspector does too). Nothing is left running.
TEST(WineStationWindow, ForcedSessionEndRecordsEveryVerdictAndLeavesNoWorker) {
    test::TempDir ports;
    auto first = test::startDeviceAsCom(ports.path(), 24, {"--flash-delay", "40"});
    auto second = test::startDeviceAsCom(ports.path(), 25, {"--flash-delay", "40"});
    ASSERT_NO_FATAL_FAILURE(
        listStationPorts({{24, first->devicePath()}, {25, second->devicePath()}}));
    const std::string log = ports.path() + "/station.csv";
    auto station = WineDesktop::start(
        test::environmentValue("KESTROVAN_WINDOWS_PROGRAM"),
        {"--station", "--port", "COM24", "--port", "COM25", "--log", test::windowsPathOf(log)});
    const auto shown = WineDesktop::waitForWindow(test::editionBImage, "", [](const json& w) {
        return w["class"] == "KestrovanForm" && tableOf(w);
    });
    ASSERT_TRUE(shown);
    const std::string caption = (*shown)["text"];
    bool refused = false;
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (!refused && std::chrono::steady_clock::now() < deadline)
        refused = WineDesktop::act("refuses-end", test::editionBImage, caption);
    EXPECT_TRUE(refused) << "a worker writes";
    const std::vector<int> frozen = workersOf("COM25");
    ASSERT_EQ(frozen.size(), 1u);
    ::kill(frozen.front(), SIGSTOP);
    EXPECT_TRUE(WineDesktop::act("end-session", test::editionBImage, caption));
    const std::vector<std::string> records = recordsOf(log);
    ::kill(frozen.front(), SIGKILL);
    station->wait(60s);
    unlistStationPorts({24, 25});

    ASSERT_EQ(records.size(), 3u) << "a header and one record per port";
    for (const char* port : {"\"COM24\"", "\"COM25\""})
        EXPECT_EQ(std::ranges::count_if(records,
                                        [&](const std::string& record) {
                                            return record.find(port) != std::string::npos;
                                        }),
                  1)
            << port;
    EXPECT_EQ(std::ranges::count_if(records,
                                    [](const std::string& record) {
                                        return record.find("\"COM25\"") != std::string::npos &&
                                               record.find("stopped: the session ended") !=
                                                   std::string::npos;
                                    }),
              1)
        << "the frozen worker was ended by force";
    bool workersGone = false;
    const auto gone = std::chrono::steady_clock::now() + 30s;
    while (!workersGone && std::chrono::steady_clock::now() < gone)
        workersGone = workersOf("COM24").empty() && workersOf("COM25").empty();
    EXPECT_TRUE(workersGone) << "no worker left running";
}

// Started from the Start menu, a station that cannot start has no console for its
// reason: a box says it, its folder's name whole. Here its worker program is not beside
// it.
TEST(WineStationWindow, StationThatCannotStartSaysWhyInABox) {
    test::TempDir temporary;
    const std::string folder = temporary.path() + "/Mise \u00e0 jour \u00fc";
    std::filesystem::create_directory(folder);
    const std::string lonely = folder + "/" + test::editionBImage;
    std::filesystem::copy_file(test::environmentValue("KESTROVAN_WINDOWS_PROGRAM"), lonely);
    auto station = WineDesktop::start(lonely, {"--station"});
    const auto box = WineDesktop::waitForWindow(test::editionBImage, "", [](const json& w) {
        return w["class"] == "#32770" &&
               std::ranges::any_of(w["controls"], [](const json& control) {
                   const std::string text = control["text"];
                   return control["class"] == "Static" &&
                          text.find("Mise \u00e0 jour \u00fc") != std::string::npos &&
                          text.find("kestrovan-worker.exe is missing") != std::string::npos;
               });
    });
    ASSERT_TRUE(box) << WineDesktop::survey(test::editionBImage).dump();
    ASSERT_TRUE(WineDesktop::act("click", test::editionBImage, "OK"));
    EXPECT_EQ(station->wait(30s), 1);
}

// The console program has no window of its own: a hidden one answers the session's end
// for it. It refuses while a device is written, and a forced end stops the run as Ctrl-C
// does before the window returns (the inspector then ends the process, as the system
// does).
TEST(WineConsoleSession, HiddenWindowRefusesWhileWritingAndStopsTheRunAtAForcedEnd) {
    test::TempDir ports;
    auto device = test::startDeviceAsCom(ports.path(), 26, {"--flash-delay", "40"});
    const std::string console = test::environmentValue("KESTROVAN_WINDOWS_CONSOLE_PROGRAM");
    auto run = WineDesktop::start(console, {"--headless", "--port", "COM26"});
    const std::string image = std::filesystem::path(console).filename();
    EXPECT_TRUE(test::waitFor(
        [&] { return !run->running() || WineDesktop::act("refuses-end", image, "Kestrovan"); },
        90s))
        << "refused while writing";
    ASSERT_TRUE(run->running()) << run->standardOutput();
    EXPECT_TRUE(WineDesktop::act("end-session", image, "Kestrovan"));
    run->wait(30s);
    EXPECT_NE(run->standardOutput().find("User Abort !!"), std::string::npos)
        << run->standardOutput();
    EXPECT_FALSE(test::holdsSample(device->stop(), test::sample16Bit)) << "stopped mid-image";
}

} // namespace
} // namespace kv
