// kestrovan.exe's windows under Wine, driven as a user drives them: edition B (the
// default build) programs a simulated device on COM7 from START, stops at STOP, shows
// each failure's text, and saves its port when the window closes. KESTROVAN_WINDOWS_PROGRAM names
// kestrovan.exe.
#include "payload/identification_names.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/devsim_peer.h"
#include "tests/windows/edition_b_program.h"
#include "tests/windows/saved_port.h"
#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace kv {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::WineDesktop;

using test::editionBCaption;
using test::editionBKey;
const std::string& program = test::editionBImage;

// How many ports Wine lists in HARDWARE\DEVICEMAP\SERIALCOMM.
std::size_t serialCommEntries() {
    auto query = WineDesktop::start("reg", {"query", "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM"});
    query->wait(60s);
    const std::string out = query->standardOutput();
    std::size_t count = 0;
    for (auto at = out.find("REG_SZ"); at != std::string::npos; at = out.find("REG_SZ", at + 1))
        ++count;
    return count;
}

bool startUsable(const json& window) {
    const json* start = test::controlOf(window, "Button", "START");
    return start && (*start)["visible"] && (*start)["enabled"];
}

class WineEditionBWindow : public ::testing::Test {
  protected:
    void TearDown() override {
        if (process && process->running()) {
            WineDesktop::act("close", program, shownCaption);
            EXPECT_EQ(process->wait(60s), 0);
        }
    }

    // Starts kestrovan.exe on the port saved as index, and waits for its window.
    void open(const std::string& index) {
        test::savePortIndex(editionBKey, index);
        process = WineDesktop::start(test::environmentValue("KESTROVAN_WINDOWS_PROGRAM"), {});
        const auto window =
            WineDesktop::waitForWindow(program, editionBCaption, [](const json&) { return true; });
        ASSERT_TRUE(window) << "the edition B window did not show";
        shownCaption = (*window)["text"];
    }

    // Presses START and returns once the progress bar has moved.
    void startAndAwaitTheTransfer() {
        ASSERT_TRUE(WineDesktop::act("click", program, "START"));
        ASSERT_TRUE(windowOnce([](const json& w) {
            const json* bar = test::nthControlOf(w, "msctls_progress32", 0);
            return bar && (*bar)["position"].get<int>() > 0;
        }));
    }

    std::optional<json> windowOnce(const std::function<bool(const json&)>& ready,
                                   std::chrono::milliseconds deadline = 90s) {
        return WineDesktop::waitForWindow(program, editionBCaption, ready, deadline);
    }

    test::TempDir ports;
    std::unique_ptr<test::ChildProcess> process;
    std::string shownCaption;
};

TEST_F(WineEditionBWindow, StartProgramsTheDeviceOnTheSavedPortAndTheCloseSavesIt) {
    auto device = test::startDeviceAsCom(ports.path(), 7);
    open("6");
    ASSERT_TRUE(windowOnce([](const json& w) { return test::panelsHold(w, "COM7"); }, 20s));
    ASSERT_TRUE(WineDesktop::act("click", program, "START"));
    const auto done = windowOnce([](const json& w) { return test::panelsHold(w, "Program OK"); });
    ASSERT_TRUE(done) << WineDesktop::survey(program).dump();
    EXPECT_TRUE(windowOnce(startUsable, 10s));
    EXPECT_TRUE(test::holdsSample(device->stop(), test::sample16Bit));
    EXPECT_EQ(device->errors(), "") << "the simulator's safety findings";

    test::savePortIndex(editionBKey, "2");
    ASSERT_TRUE(WineDesktop::act("close", program, shownCaption));
    EXPECT_EQ(process->wait(60s), 0);
    EXPECT_EQ(test::savedPortIndex(editionBKey), "6");
}

TEST_F(WineEditionBWindow, StopDuringTheTransferAbortsAndStartComesBack) {
    // Slow enough writes that the transfer outlasts a look at the window and a press.
    auto device = test::startDeviceAsCom(ports.path(), 7, {"--flash-delay", "150"});
    open("6");
    ASSERT_NO_FATAL_FAILURE(startAndAwaitTheTransfer());
    ASSERT_TRUE(WineDesktop::act("click", program, "STOP")) << WineDesktop::survey(program).dump();
    EXPECT_TRUE(
        windowOnce([](const json& w) { return test::panelsHold(w, " User Abort !! "); }, 30s))
        << WineDesktop::survey(program).dump();
    EXPECT_TRUE(windowOnce(startUsable, 10s));
}

// The close stops the run first; the window then closes and the program ends.
TEST_F(WineEditionBWindow, CloseDuringTheTransferStopsTheRunAndEnds) {
    auto device = test::startDeviceAsCom(ports.path(), 7, {"--flash-delay", "150"});
    open("6");
    ASSERT_NO_FATAL_FAILURE(startAndAwaitTheTransfer());
    ASSERT_TRUE(WineDesktop::act("close", program, shownCaption));
    EXPECT_EQ(process->wait(30s), 0);
    EXPECT_FALSE(test::holdsSample(device->stop(), test::sample16Bit));
}

// A failure that START ends in: the simulator's options, the status bar's panels as the
// window shows them (the same texts the Linux window shows, from the same form), and
// whether the device must be left as it was.
struct FailureCase {
    std::string name;
    std::vector<std::string> deviceOptions;
    std::map<int, std::string> panels;
    bool memoryUntouched;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class WineEditionBFailure : public WineEditionBWindow,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WineEditionBFailure, ShowsItsFailureTextAndStartComesBack) {
    const FailureCase& failure = GetParam();
    auto device = test::startDeviceAsCom(ports.path(), 7, failure.deviceOptions);
    open("6");
    ASSERT_TRUE(WineDesktop::act("click", program, "START"));
    const auto done = windowOnce([&](const json& w) {
        const json* bar = test::nthControlOf(w, "msctls_statusbar32", 0);
        for (const auto& [panel, text] : failure.panels) {
            if (!bar || (*bar)["panels"].size() <= static_cast<std::size_t>(panel) ||
                (*bar)["panels"][panel] != text)
                return false;
        }
        return startUsable(w);
    });
    EXPECT_TRUE(done) << WineDesktop::survey(program).dump();
    if (failure.memoryUntouched) {
        const auto memory = device->stop();
        EXPECT_TRUE(memory.empty()) << memory.size() << " bytes written to a refused device";
        EXPECT_EQ(device->errors(), "") << "the simulator's safety findings";
    }
}

// The sample image refused by a device of the next board: the window names the board
// and preparation the image was made for.
FailureCase refusedImage() {
    const sim::Identity made = test::suitedIdentity(test::sample16Bit);
    char verdict[64];
    std::snprintf(verdict, sizeof verdict, "%s - Preparation %x", boardNameOf(made.boardIndex),
                  made.prepCode);
    return {"RefusedImage",
            {"--board", std::to_string(made.boardIndex + 1)},
            {{1, verdict}, {3, "not suitable apparatus"}},
            true};
}

INSTANTIATE_TEST_SUITE_P(Failures, WineEditionBFailure,
                         ::testing::Values(refusedImage(), FailureCase{"DeviceDroppingMidRun",
                                                                       {"--drop-after", "10"},
                                                                       {{1, " not Response "}},
                                                                       false}),
                         [](const ::testing::TestParamInfo<FailureCase>& tested) {
                             return tested.param.name;
                         });

// Wine enters a port mapped through its Ports key in SERIALCOMM when the wineserver
// starts.
TEST_F(WineEditionBWindow, PortDialogListsSerialCommAndTheChoiceIsSavedAtClose) {
    auto device = test::startDeviceAsCom(ports.path(), 8);
    const std::string key = "HKLM\\Software\\Wine\\Ports";
    auto map =
        WineDesktop::start("reg", {"add", key, "/v", "COM8", "/d", device->devicePath(), "/f"});
    ASSERT_EQ(map->wait(60s), 0);
    test::ChildProcess(test::environmentValue("KESTROVAN_WINESERVER"), {"-k"}, {}).wait(30s);
    open("6");
    ASSERT_TRUE(WineDesktop::act("menu", program, "0"));
    const std::string listed = "Serial port \\Device\\Serial7 (COM8)";
    const auto dialog = WineDesktop::waitForWindow(program, "Setup", [&](const json& w) {
        const json* names = test::nthControlOf(w, "ComboBox", 0);
        return names && (*names)["items"].dump().find("(COM8)") != std::string::npos;
    });
    auto unmap = WineDesktop::start("reg", {"delete", key, "/v", "COM8", "/f"});
    EXPECT_EQ(unmap->wait(60s), 0);
    ASSERT_TRUE(dialog) << WineDesktop::survey(program).dump();
    const json& names = (*test::nthControlOf(*dialog, "ComboBox", 0))["items"];
    EXPECT_EQ(names.size(), serialCommEntries());
    ASSERT_TRUE(WineDesktop::act("pick", program, listed));
    ASSERT_TRUE(WineDesktop::act("click", program, "Ok"));
    ASSERT_TRUE(test::waitFor(
        [] {
            for (const auto& window : WineDesktop::survey(program)) {
                if (window["text"] == "Setup" && window["visible"].get<bool>())
                    return false;
            }
            return true;
        },
        30s));
    ASSERT_TRUE(WineDesktop::act("close", program, shownCaption));
    EXPECT_EQ(process->wait(60s), 0);
    EXPECT_EQ(test::savedPortIndex(editionBKey), "7");
}

// The second instance's box is on top of the first's window; its OK ends that instance
// alone.
TEST_F(WineEditionBWindow, SecondInstanceShowsAlreadyInProgressAndEnds) {
    open("6");
    auto second = WineDesktop::start(test::environmentValue("KESTROVAN_WINDOWS_PROGRAM"), {});
    const auto box = WineDesktop::waitForWindow(program, "", [](const json& w) {
        return w["class"] == "#32770" && test::controlOf(w, "Static", "Already in progress");
    });
    ASSERT_TRUE(box) << WineDesktop::survey(program).dump();
    ASSERT_TRUE(WineDesktop::act("click", program, "OK"));
    EXPECT_EQ(second->wait(30s), 0);
    EXPECT_TRUE(process->running());
}

} // namespace
} // namespace kv
