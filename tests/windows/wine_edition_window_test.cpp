// The edition A and edition C windows under Wine (builds of their own edition strings,
// KESTROVAN_EDITION_A_PROGRAM and KESTROVAN_EDITION_C_PROGRAM): the verdict shows in its
// colour as the screen shows it, green for a programmed device and red for a failure.
#include "tests/support/temp_dir.h"
#include "tests/windows/devsim_peer.h"
#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kv {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::WineDesktop;

struct EditionCase {
    std::string programVariable;
    std::string startCaption;
    std::vector<std::string> deviceOptions;
    // The verdict's colour as the screen shows it: the label's background (edition A)
    // or its text (edition C).
    test::Colour verdictColour;
    bool onBackground;
};

void PrintTo(const EditionCase& edition, std::ostream* out) {
    *out << edition.programVariable << (edition.deviceOptions.empty() ? " success" : " failure");
}

bool isMainWindow(const json& window) {
    return window["class"] == "KestrovanForm" && window["hasMenu"].get<bool>();
}

class WineEditionWindow : public ::testing::TestWithParam<EditionCase> {
  protected:
    void TearDown() override {
        if (process && process->running()) {
            WineDesktop::act("close", imageName, caption);
            EXPECT_EQ(process->wait(60s), 0);
        }
    }

    test::TempDir ports;
    std::unique_ptr<test::ChildProcess> process;
    std::string imageName;
    std::string caption;
};

// Some visible label shows colour: its whole face, away from its text, or in its text.
bool aLabelShows(const json& window, const test::Screenshot& shot, test::Colour colour,
                 bool onBackground) {
    for (const auto& control : window["controls"]) {
        if (control["class"] != "Static" || !control["visible"].get<bool>())
            continue;
        const auto& r = control["rect"];
        const int left = r[0], top = r[1], right = r[2], bottom = r[3];
        if (onBackground && shot.at(left + 2, top + 2) == colour &&
            shot.at(right - 3, bottom - 3) == colour)
            return true;
        int coloured = 0;
        for (int y = top; !onBackground && y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                coloured += shot.at(x, y) == colour;
        }
        if (coloured >= 20)
            return true;
    }
    return false;
}

TEST_P(WineEditionWindow, VerdictShowsInItsColour) {
    const EditionCase& edition = GetParam();
    const std::string path = test::environmentValue(edition.programVariable.c_str());
    ASSERT_TRUE(std::filesystem::exists(path)) << edition.programVariable;
    imageName = std::filesystem::path(path).filename().string();
    auto device = test::startDeviceAsCom(ports.path(), 7, edition.deviceOptions);
    for (const char* key : {"HKLM\\Software\\TRV\\Kestrovan", "HKLM\\Software\\Pentrix\\Loader"}) {
        auto store = WineDesktop::start(
            "reg", {"add", key, "/v", "com", "/t", "REG_SZ", "/d", "6", "/reg:32", "/f"});
        ASSERT_EQ(store->wait(60s), 0);
    }
    process = WineDesktop::start(path, {});
    const auto window = WineDesktop::waitForWindow(imageName, "", isMainWindow);
    ASSERT_TRUE(window) << "the main window did not show";
    caption = (*window)["text"];
    ASSERT_TRUE(WineDesktop::act("click", imageName, edition.startCaption));
    // The verdict is in when the start button is usable again.
    const auto done = WineDesktop::waitForWindow(
        imageName, caption,
        [&](const json& w) {
            const json* start = test::controlOf(w, "Button", edition.startCaption);
            return start && (*start)["enabled"].get<bool>() &&
                   aLabelShows(w, WineDesktop::screenshot(), edition.verdictColour,
                               edition.onBackground);
        },
        90s);
    EXPECT_TRUE(done) << WineDesktop::survey(imageName).dump();
}

const test::Colour green{0, 128, 0};
const test::Colour red{255, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Editions, WineEditionWindow,
    ::testing::Values(
        EditionCase{"KESTROVAN_EDITION_A_PROGRAM", "&Update", {}, green, true},
        EditionCase{"KESTROVAN_EDITION_A_PROGRAM", "&Update", {"--drop-after", "10"}, red, true},
        EditionCase{"KESTROVAN_EDITION_C_PROGRAM", "Update FW", {}, green, false},
        EditionCase{
            "KESTROVAN_EDITION_C_PROGRAM", "Update FW", {"--drop-after", "10"}, red, false}));

} // namespace
} // namespace kv
