// kestrovan.exe, the Windows build without windows, run under Wine against
// kestrovan-devsim on a pseudo-terminal that the Wine prefix maps as a COM port. Run by
// tests/windows/run, which prepares the prefix and names the programs:
//   WINEPREFIX                  the prepared prefix
//   KESTROVAN_WINE              the wine loader
//   KESTROVAN_WINESERVER        the wineserver
//   KESTROVAN_WINDOWS_PROGRAM           kestrovan.exe, the windowed build
//   KESTROVAN_WINDOWS_CONSOLE_PROGRAM   kestrovan.com, the console build of kestrovan.exe
#include "tests/firmware_package/package_maker.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_images.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/devsim_peer.h"
#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kv {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::DevsimPeer;
using test::environmentValue;
using test::waitFor;

// A Windows program's standard output ends its lines with CR LF.
std::string textOf(std::string output) {
    std::erase(output, '\r');
    return output;
}

class WineUpdate : public ::testing::Test {
  protected:
    static constexpr const char* portsKey = "HKLM\\Software\\Wine\\Ports";

    void SetUp() override {
        ASSERT_FALSE(environmentValue("WINEPREFIX").empty());
        ASSERT_FALSE(environmentValue("KESTROVAN_WINE").empty());
        ASSERT_TRUE(fs::exists(environmentValue("KESTROVAN_WINDOWS_PROGRAM")));
        ASSERT_TRUE(fs::exists(environmentValue("KESTROVAN_WINDOWS_CONSOLE_PROGRAM")));
    }

    std::unique_ptr<DevsimPeer> startDevice(int comNumber,
                                            const std::vector<std::string>& options = {}) {
        return test::startDeviceAsCom(ports.path(), comNumber, options);
    }

    // Maps each COM number to its device in Wine's Ports key and restarts the wineserver,
    // which enters them in HARDWARE\\DEVICEMAP\\SERIALCOMM: the ports the system lists.
    static void listPorts(const std::map<int, std::string>& devices) {
        for (const auto& [comNumber, devicePath] : devices) {
            auto map = wine({"reg", "add", portsKey, "/v", "COM" + std::to_string(comNumber), "/d",
                             devicePath, "/f"});
            ASSERT_EQ(map.wait(60s), 0) << map.standardError();
        }
        test::ChildProcess restart(environmentValue("KESTROVAN_WINESERVER"), {"-k"}, {});
        restart.wait(30s);
    }

    static void unlistPorts(const std::vector<int>& comNumbers) {
        for (const int comNumber : comNumbers) {
            auto unmap =
                wine({"reg", "delete", portsKey, "/v", "COM" + std::to_string(comNumber), "/f"});
            EXPECT_EQ(unmap.wait(60s), 0);
        }
    }

    static test::ChildProcess wine(const std::vector<std::string>& arguments,
                                   std::map<std::string, std::string> environment = {}) {
        environment.insert({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        return test::ChildProcess(environmentValue("KESTROVAN_WINE"), arguments, environment);
    }

    // kestrovan.com, the console program a command prompt runs; program names the other
    // variable for kestrovan.exe, the windowed one.
    static test::ChildProcess
    kestrovan(const std::vector<std::string>& arguments,
              const std::map<std::string, std::string>& environment = {},
              const std::string& program = "KESTROVAN_WINDOWS_CONSOLE_PROGRAM") {
        std::vector<std::string> all = {environmentValue(program.c_str())};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return wine(all, environment);
    }

    test::TempDir ports;
};

TEST_F(WineUpdate, ProgramsTheDeviceAndExitsZero) {
    auto device = startDevice(5);
    auto run = kestrovan({"--headless", "--port", "COM5"});
    EXPECT_EQ(run.wait(90s), 0) << run.standardError();
    const std::string out = textOf(run.standardOutput());
    EXPECT_NE(out.find("Program OK\n"), std::string::npos) << out;
    EXPECT_TRUE(test::holdsSample(device->stop(), test::sample16Bit));
    EXPECT_EQ(device->errors(), "") << "the simulator's safety findings";
}

TEST_F(WineUpdate, TakesTheSavedPortFromTheRegistrys32BitView) {
    auto device = startDevice(6);
    auto store = wine({"reg", "add", "HKLM\\Software\\Holvinetra\\Upgrade", "/v", "com", "/t",
                       "REG_SZ", "/d", "5", "/reg:32", "/f"});
    ASSERT_EQ(store.wait(60s), 0) << store.standardError();
    auto run = kestrovan({"--headless"});
    EXPECT_EQ(run.wait(90s), 0) << run.standardOutput() << run.standardError();
    EXPECT_TRUE(test::holdsSample(device->stop(), test::sample16Bit));
}

// In both wait modes: the waking waits notice it while waiting, the sleeping ones on
// their next read.
class WineUnplug : public WineUpdate, public ::testing::WithParamInterface<std::string> {};

TEST_P(WineUnplug, UnpluggedDeviceEndsTheRunAtOnce) {
    auto device = startDevice(7, {"--drop-after", "10"});
    auto run = kestrovan({"--headless", "--port", "COM7"}, {{"KESTROVAN_WAIT", GetParam()}});
    ASSERT_TRUE(waitFor([&] { return device->unplugged() || !run.running(); }, 90s));
    const auto unplugged = Clock::now();
    EXPECT_EQ(run.wait(90s), 1);
    // The reply wait that was running when the device went would last 2000 ms.
    EXPECT_LT(Clock::now() - unplugged, 1500ms);
    EXPECT_NE(textOf(run.standardOutput()).find("not Response\n"), std::string::npos)
        << run.standardOutput();
}

INSTANTIATE_TEST_SUITE_P(WaitModes, WineUnplug, ::testing::Values("", "sleep"));

// Wine turns the interrupt signal into the console's Ctrl-C event.
TEST_F(WineUpdate, InterruptDuringTheTransferStopsTheRun) {
    auto device = startDevice(9, {"--flash-delay", "20"});
    auto run = kestrovan({"--headless", "--port", "COM9"});
    ASSERT_TRUE(waitFor(
        [&] { return textOf(run.standardOutput()).find("Programming...\n") != std::string::npos; },
        90s));
    run.signal(SIGINT);
    EXPECT_EQ(run.wait(30s), 1);
    EXPECT_NE(textOf(run.standardOutput()).find("User Abort !!\n"), std::string::npos)
        << run.standardOutput();
}

// Wine lists its ports in HARDWARE\DEVICEMAP\SERIALCOMM (its SetupAPI lists none), and
// enters a port mapped through its Ports key there when the wineserver starts.
TEST_F(WineUpdate, ListsThePortsOfSerialComm) {
    auto device = startDevice(8);
    listPorts({{8, device->devicePath()}});
    auto run = kestrovan({"--list-ports"});
    EXPECT_EQ(run.wait(60s), 0);
    unlistPorts({8});
    EXPECT_NE(textOf(run.standardOutput()).find("COM8\tSerial port \\Device\\Serial7 (COM8)\n"),
              std::string::npos)
        << run.standardOutput();
}

struct ProgramCase {
    std::vector<std::string> arguments;
    int exitCode;
    std::string output;
    std::string error;
};

class WineCommandLine : public WineUpdate, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(WineCommandLine, AnswersWithoutADevice) {
    auto run = kestrovan(GetParam().arguments);
    EXPECT_EQ(run.wait(60s), GetParam().exitCode);
    EXPECT_NE(run.standardOutput().find(GetParam().output), std::string::npos)
        << run.standardOutput();
    EXPECT_NE(run.standardError().find(GetParam().error), std::string::npos) << run.standardError();
}

// The windowed program checks a station's command line before its window opens, and
// refuses it on standard error as the console one does, so a bench script may start
// either.
TEST_F(WineUpdate, TheWindowedProgramRefusesAStationAsTheConsoleOneDoes) {
    auto run =
        kestrovan({"--station", "--once", "--port", "COM199"}, {}, "KESTROVAN_WINDOWS_PROGRAM");
    EXPECT_EQ(run.wait(60s), 1);
    EXPECT_NE(run.standardError().find("none of the named ports exists"), std::string::npos)
        << run.standardError();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WineCommandLine,
    ::testing::Values(
        ProgramCase{{"--version"}, 0, "Updater 2.7 - HVN 1C 01.01.05.01", ""},
        ProgramCase{{"--headless", "--simulate"}, 2, "", "--simulate is not available"},
        ProgramCase{
            {"--station", "--once", "--port", "COM199"}, 1, "", "none of the named ports exists"},
        ProgramCase{{"--headless", "--port", "COM199"},
                    1,
                    "Invalid Port Com",
                    "COM199 (\\\\.\\COM199): missing"}));

// One device on each of two pseudo-terminals mapped as COM ports: both programmed exactly
// and logged once.
// The station in the console program, its log in the test's folder and its terminal view
// on a pipe: asked for with --headless, or chosen by the console program itself.
class WineStation : public WineUpdate {
  protected:
    test::ChildProcess station(std::vector<std::string> arguments, bool headless = true) {
        std::string console = environmentValue("KESTROVAN_WINDOWS_CONSOLE_PROGRAM");
        if (console.empty())
            console = environmentValue("KESTROVAN_WINDOWS_PROGRAM");
        const std::string windowsLog = test::windowsPathOf(log);
        arguments.insert(arguments.begin(), {console, "--station", "--log", windowsLog});
        if (headless)
            arguments.push_back("--headless");
        return wine(arguments);
    }

    // The log's lines, its header first.
    std::vector<std::string> logLines() const {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    const std::string log = ports.path() + "/station.csv";
};

TEST_F(WineStation, ProgramsTwoDevicesOnceAndLogsTwoRecords) {
    auto first = startDevice(11);
    auto second = startDevice(12);
    listPorts({{11, first->devicePath()}, {12, second->devicePath()}});
    auto run = station({"--once", "--port", "COM11", "--port", "COM12"});
    EXPECT_EQ(run.wait(180s), 0) << run.standardOutput() << run.standardError();
    unlistPorts({11, 12});
    EXPECT_TRUE(test::holdsSample(first->stop(), test::sample16Bit));
    EXPECT_TRUE(test::holdsSample(second->stop(), test::sample16Bit));
    const auto records = logLines();
    ASSERT_EQ(records.size(), 3u) << "a header and two records";
    for (const char* port : {"\"COM11\"", "\"COM12\""}) {
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [&](const std::string& record) {
                                    return record.find(port) != std::string::npos &&
                                           record.find("\"Program OK\",\"true\"") !=
                                               std::string::npos;
                                }),
                  1)
            << port;
    }

    // The yield report of that log, from csv: as the Windows build keeps it.
    std::string console = environmentValue("KESTROVAN_WINDOWS_CONSOLE_PROGRAM");
    if (console.empty())
        console = environmentValue("KESTROVAN_WINDOWS_PROGRAM");
    const std::string page = ports.path() + "/report.html";
    auto report = wine({console, "--results-report", "csv:" + test::windowsPathOf(log), "--output",
                        test::windowsPathOf(page)});
    EXPECT_EQ(report.wait(60s), 0) << report.standardError();
    std::ifstream written(page);
    const std::string html((std::istreambuf_iterator<char>(written)), {});
    EXPECT_NE(html.find("Kestrovan yield report"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    auto database = wine({console, "--results-report", "sqlite:results.db"});
    EXPECT_EQ(database.wait(60s), 2);
    EXPECT_NE(database.standardError().find("csv: files only"), std::string::npos)
        << database.standardError();
}

// A technician's folder named in several scripts holds the log, the results read back
// and the report written, and a package the program reads (the shipped build trusts no
// signer, so it is described and refused, which it can only be once it was read).
TEST_F(WineStation, AFolderNamedInAnyScriptHoldsTheLogTheReportAndThePackage) {
    const std::string folder = ports.path() + "/Mise \u00e0 jour \u00fc \u00df \u66f4\u65b0";
    const fs::path native(
        std::u8string(reinterpret_cast<const char8_t*>(folder.data()), folder.size()));
    fs::create_directories(native / "results");
    const std::string windowsFolder = test::windowsPathOf(folder);
    auto first = startDevice(14);
    auto second = startDevice(15);
    listPorts({{14, first->devicePath()}, {15, second->devicePath()}});
    auto logged = station({"--once", "--port", "COM14", "--log", windowsFolder + "\\station.csv"});
    EXPECT_EQ(logged.wait(180s), 0) << logged.standardOutput() << logged.standardError();
    auto stored = kestrovan({"--station", "--headless", "--once", "--port", "COM15", "--results",
                             "csv:" + windowsFolder + "\\results"});
    EXPECT_EQ(stored.wait(180s), 0) << stored.standardOutput() << stored.standardError();
    unlistPorts({14, 15});
    std::ifstream logFile(native / "station.csv");
    const std::string records((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(records.find("\"COM14\""), std::string::npos) << records;

    auto report = kestrovan({"--results-report", "csv:" + windowsFolder + "\\results", "--output",
                             windowsFolder + "\\report.html"});
    EXPECT_EQ(report.wait(60s), 0) << report.standardError();
    std::ifstream page(native / "report.html");
    const std::string html((std::istreambuf_iterator<char>(page)), {});
    EXPECT_NE(html.find("Kestrovan yield report"), std::string::npos);

    const package::PackageContent content = test::contentFromBuild(0x5A, 6);
    test::writeFile(folder + "/release.kvfw", test::signedPackage(content, test::newSigningKey()));
    auto info = kestrovan({"--firmware-info", windowsFolder + "\\release.kvfw"});
    EXPECT_EQ(info.wait(60s), 2);
    EXPECT_NE(info.standardOutput().find("Package:  Test firmware"), std::string::npos)
        << info.standardOutput() << info.standardError();
    EXPECT_NE(info.standardError().find("trusts no package signer"), std::string::npos)
        << info.standardError();
}

// Ctrl-C in the station's console (Wine turns the interrupt signal into it): the update
// under way stops through its worker's stop event and its verdict is logged. Without
// --headless: the console program keeps the terminal view, where kestrovan.exe opens the
// station's window.
TEST_F(WineStation, CtrlCStopsTheRunningUpdateAndLogsIt) {
    auto device = startDevice(13, {"--flash-delay", "20"});
    listPorts({{13, device->devicePath()}});
    auto run = station({"--port", "COM13"}, false);
    EXPECT_TRUE(waitFor(
        [&] { return textOf(run.standardOutput()).find(" programming ") != std::string::npos; },
        90s))
        << run.standardOutput();
    run.signal(SIGINT);
    EXPECT_EQ(run.wait(60s), 1) << run.standardOutput() << run.standardError();
    unlistPorts({13});
    const auto records = logLines();
    ASSERT_EQ(records.size(), 2u) << "a header and the stopped run";
    EXPECT_NE(records[1].find("\" User Abort !! \",\"false\""), std::string::npos) << records[1];
}

} // namespace
} // namespace kv
