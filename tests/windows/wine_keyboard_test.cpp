// The windows under Wine driven from the keyboard, and the port dialog as a window of the
// main window's: edition A's "&Update" pressed with Alt+U; the port dialog ("Setup")
// opening with its port list focused, Tab walking its controls in the form's order, Enter
// confirming and Escape cancelling; the dialog opening over the main window, owned by it,
// and keeping an unconfirmed choice when it is chosen again while open.
#include "tests/support/temp_dir.h"
#include "tests/windows/devsim_peer.h"
#include "tests/windows/edition_b_program.h"
#include "tests/windows/saved_port.h"
#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kv {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::WineDesktop;

// The port the dialog offers besides the saved one: the simulated device's.
const std::string mappedPort = "Serial port \\Device\\Serial7 (COM8)";

// The control that has the keyboard, by its text, or by its class where it has none of
// its own to tell it by (a drop-down box's text is its entry's).
std::string focusedControl(const json& window) {
    for (const auto& control : window["controls"]) {
        if (control["focused"].get<bool>())
            return control["class"] == "ComboBox" ? "ComboBox" : control["text"].get<std::string>();
    }
    return "";
}

// The visible window of that caption, as surveyed now.
std::optional<json> windowCaptioned(const std::string& text) {
    for (const auto& window : WineDesktop::survey(test::editionBImage)) {
        if (window["text"] == text && window["visible"].get<bool>())
            return window;
    }
    return std::nullopt;
}

// The port dialog's entries: the selected one's text.
std::string selectedPort(const json& dialog) {
    const json* names = test::nthControlOf(dialog, "ComboBox", 0);
    const int selected = (*names)["selected"];
    return selected < 0 ? "" : (*names)["items"][selected].get<std::string>();
}

TEST(WineKeyboard, AltUStartsAnUpdateInEditionA) {
    test::TempDir ports;
    auto device = test::startDeviceAsCom(ports.path(), 7);
    for (const char* key : {"HKLM\\Software\\TRV\\Kestrovan", "HKLM\\Software\\Pentrix\\Loader"})
        ASSERT_NO_FATAL_FAILURE(test::savePortIndex(key, "6"));
    const std::string path = test::environmentValue("KESTROVAN_EDITION_A_PROGRAM");
    const std::string image = std::filesystem::path(path).filename().string();
    auto process = WineDesktop::start(path, {});
    // The window opens with its start button focused.
    const auto window = WineDesktop::waitForWindow(
        image, "", [](const json& w) { return w["hasMenu"] && focusedControl(w) == "&Update"; });
    ASSERT_TRUE(window) << WineDesktop::survey(image).dump();
    const std::string shownCaption = (*window)["text"];
    ASSERT_TRUE(WineDesktop::act("key", image, "alt+u"));
    const auto done = WineDesktop::waitForWindow(
        image, shownCaption,
        [](const json& w) {
            const json* start = test::controlOf(w, "Button", "&Update");
            return start && (*start)["visible"] && (*start)["enabled"] &&
                   test::controlOf(w, "Static", " Program Ok ");
        },
        90s);
    EXPECT_TRUE(done) << WineDesktop::survey(image).dump();
    EXPECT_TRUE(test::holdsSample(device->stop(), test::sample16Bit));
    ASSERT_TRUE(WineDesktop::act("close", image, shownCaption));
    EXPECT_EQ(process->wait(60s), 0);
}

// Edition B's window with the port dialog open from its menu, a simulated device mapped
// as COM8 through Wine's Ports key (so the dialog lists a port to choose besides the
// saved COM7).
class WinePortDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        device = test::startDeviceAsCom(ports.path(), 8);
        auto map = WineDesktop::start(
            "reg", {"add", portsKey, "/v", "COM8", "/d", device->devicePath(), "/f"});
        ASSERT_EQ(map->wait(60s), 0);
        // Wine enters a mapped port in SERIALCOMM when the wineserver starts. The next one
        // starts once the last has gone, so it reads the registry the last one saved.
        const std::string server = test::environmentValue("KESTROVAN_WINESERVER");
        test::ChildProcess(server, {"-k"}, {}).wait(30s);
        test::ChildProcess(server, {"-w"}, {}).wait(30s);
        ASSERT_NO_FATAL_FAILURE(test::savePortIndex(test::editionBKey, "6"));
        process = WineDesktop::start(test::environmentValue("KESTROVAN_WINDOWS_PROGRAM"), {});
        ASSERT_TRUE(WineDesktop::waitForWindow(test::editionBImage, test::editionBCaption,
                                               [](const json&) { return true; }));
        ASSERT_TRUE(WineDesktop::act("menu", test::editionBImage, "0"));
        dialog = WineDesktop::waitForWindow(test::editionBImage, "Setup", [](const json& w) {
            const json* names = test::nthControlOf(w, "ComboBox", 0);
            return w["active"] && names &&
                   (*names)["items"].dump().find("(COM8)") != std::string::npos;
        });
        auto unmap = WineDesktop::start("reg", {"delete", portsKey, "/v", "COM8", "/f"});
        EXPECT_EQ(unmap->wait(60s), 0);
        ASSERT_TRUE(dialog) << WineDesktop::survey(test::editionBImage).dump();
    }

    void TearDown() override {
        if (process && process->running()) {
            WineDesktop::act("close", test::editionBImage, mainCaption());
            EXPECT_EQ(process->wait(60s), 0);
        }
    }

    // The main window's caption begins with edition B's and goes on with the build's.
    static std::string mainCaption() {
        for (const auto& window : WineDesktop::survey(test::editionBImage)) {
            if (test::isMainWindow(window) && window["visible"].get<bool>())
                return window["text"];
        }
        return test::editionBCaption;
    }

    const std::string portsKey = "HKLM\\Software\\Wine\\Ports";
    test::TempDir ports;
    std::unique_ptr<test::DevsimPeer> device;
    std::unique_ptr<test::ChildProcess> process;
    std::optional<json> dialog;
};

// Keys pressed in the open dialog: the control that has the keyboard after each (none
// named once the dialog is gone), whether COM8 is chosen in the list first, and the port
// index saved when the main window closes.
struct DialogKeysCase {
    std::string name;
    bool chooseMappedPort;
    std::vector<std::pair<std::string, std::string>> keysAndFocus;
    std::string savedIndex;
};

void PrintTo(const DialogKeysCase& keys, std::ostream* out) {
    *out << keys.name;
}

class WinePortDialogKeys : public WinePortDialog,
                           public ::testing::WithParamInterface<DialogKeysCase> {};

TEST_P(WinePortDialogKeys, MoveConfirmAndCancel) {
    const DialogKeysCase& keys = GetParam();
    EXPECT_EQ(focusedControl(*dialog), "ComboBox") << "the port list has the keyboard at first";
    if (keys.chooseMappedPort) {
        ASSERT_TRUE(WineDesktop::act("pick", test::editionBImage, mappedPort));
    }
    for (const auto& [key, focus] : keys.keysAndFocus) {
        ASSERT_TRUE(WineDesktop::act("key", test::editionBImage, key));
        const bool reached = test::waitFor(
            [&] {
                if (focus.empty())
                    return !windowCaptioned("Setup");
                const auto shown = windowCaptioned("Setup");
                return shown && focusedControl(*shown) == focus;
            },
            30s);
        ASSERT_TRUE(reached) << key << " should leave " << (focus.empty() ? "no dialog" : focus)
                             << "\n"
                             << WineDesktop::survey(test::editionBImage).dump();
    }
    ASSERT_TRUE(WineDesktop::act("close", test::editionBImage, mainCaption()));
    EXPECT_EQ(process->wait(60s), 0);
    EXPECT_EQ(test::savedPortIndex(test::editionBKey), keys.savedIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WinePortDialogKeys,
    ::testing::Values(DialogKeysCase{"TabWalksInTheFormsOrder",
                                     false,
                                     {{"tab", "&Ok"}, {"tab", "&Cancel"}, {"tab", "ComboBox"}},
                                     "6"},
                      DialogKeysCase{"EnterConfirms", true, {{"enter", ""}}, "7"},
                      DialogKeysCase{"EscapeCancels", true, {{"escape", ""}}, "6"}),
    [](const ::testing::TestParamInfo<DialogKeysCase>& tested) { return tested.param.name; });

// The dialog opens centred over the main window and belongs to it (no task-bar button of
// its own). Chosen again from the menu while open, it only comes in front: the entry the
// user picked and has not confirmed stays.
TEST_F(WinePortDialog, OpensOverTheMainWindowOwnedByItAndKeepsItsChoiceWhenChosenAgain) {
    const std::string shownCaption = mainCaption();
    const auto main = windowCaptioned(shownCaption);
    ASSERT_TRUE(main);
    EXPECT_EQ((*dialog)["owner"], shownCaption);
    const auto centre = [](const json& w, int axis) {
        return (w["rect"][axis].get<int>() + w["rect"][axis + 2].get<int>()) / 2;
    };
    for (int axis : {0, 1}) {
        EXPECT_NEAR(centre(*dialog, axis), centre(*main, axis), 1) << "axis " << axis;
    }

    ASSERT_TRUE(WineDesktop::act("pick", test::editionBImage, mappedPort));
    ASSERT_TRUE(WineDesktop::act("activate", test::editionBImage, shownCaption));
    ASSERT_TRUE(WineDesktop::waitForWindow(test::editionBImage, shownCaption,
                                           [](const json& w) { return w["active"].get<bool>(); }));
    ASSERT_TRUE(WineDesktop::act("menu", test::editionBImage, "0"));
    const auto again = WineDesktop::waitForWindow(
        test::editionBImage, "Setup", [](const json& w) { return w["active"].get<bool>(); });
    ASSERT_TRUE(again) << WineDesktop::survey(test::editionBImage).dump();
    EXPECT_EQ(selectedPort(*again), mappedPort);
}

} // namespace
} // namespace kv
