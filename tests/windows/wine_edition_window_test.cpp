// The edition A and edition C windows under Wine (builds of their own edition strings,
// KESTROVAN_EDITION_A_PROGRAM and KESTROVAN_EDITION_C_PROGRAM): the verdict shows in its
// colour as the screen shows it, green for a programmed device and red for a failure;
// the insides of the bevels in the face colour; the logo drawn in edition C's image; and
// "\P" holding UDP port 3004 in editions A and B.
#include "forms/form_description.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/devsim_peer.h"
#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

class WineEditionProgram : public ::testing::Test {
  protected:
    void TearDown() override {
        if (process && process->running()) {
            WineDesktop::act("close", imageName, caption);
            EXPECT_EQ(process->wait(60s), 0);
        }
    }

    // The edition's program with a device on COM7, the port both editions' keys save;
    // its main window once shown.
    std::optional<json> open(const EditionCase& edition) {
        const std::string path = test::environmentValue(edition.programVariable.c_str());
        EXPECT_TRUE(std::filesystem::exists(path)) << edition.programVariable;
        imageName = std::filesystem::path(path).filename().string();
        device = test::startDeviceAsCom(ports.path(), 7, edition.deviceOptions);
        for (const char* key :
             {"HKLM\\Software\\TRV\\Kestrovan", "HKLM\\Software\\Pentrix\\Loader"}) {
            auto store = WineDesktop::start(
                "reg", {"add", key, "/v", "com", "/t", "REG_SZ", "/d", "6", "/reg:32", "/f"});
            EXPECT_EQ(store->wait(60s), 0);
        }
        process = WineDesktop::start(path, {});
        const auto window = WineDesktop::waitForWindow(imageName, "", test::isMainWindow);
        if (window)
            caption = (*window)["text"];
        return window;
    }

    // START pressed; the window once the verdict shows in its colour and START is usable
    // again.
    std::optional<json> runToVerdict(const EditionCase& edition) {
        EXPECT_TRUE(WineDesktop::act("click", imageName, edition.startCaption));
        return WineDesktop::waitForWindow(
            imageName, caption,
            [&](const json& w) {
                const json* start = test::controlOf(w, "Button", edition.startCaption);
                return start && (*start)["enabled"].get<bool>() &&
                       aLabelShows(w, WineDesktop::screenshot(), edition.verdictColour,
                                   edition.onBackground);
            },
            90s);
    }

    test::TempDir ports;
    std::unique_ptr<test::DevsimPeer> device;
    std::unique_ptr<test::ChildProcess> process;
    std::string imageName;
    std::string caption;
};

class WineEditionWindow : public WineEditionProgram,
                          public ::testing::WithParamInterface<EditionCase> {};

TEST_P(WineEditionWindow, VerdictShowsInItsColour) {
    ASSERT_TRUE(open(GetParam())) << "the main window did not show";
    const auto done = runToVerdict(GetParam());
    EXPECT_TRUE(done) << WineDesktop::survey(imageName).dump();
}

// The window agrees to a log-off while idle and refuses it while it writes a device.
TEST_F(WineEditionProgram, RefusesTheSessionsEndOnlyWhileWriting) {
    const EditionCase slow{
        "KESTROVAN_EDITION_A_PROGRAM", "&Update", {"--flash-delay", "40"}, {}, true};
    ASSERT_TRUE(open(slow)) << "the main window did not show";
    EXPECT_FALSE(WineDesktop::act("refuses-end", imageName, caption)) << "idle";
    ASSERT_TRUE(WineDesktop::act("click", imageName, slow.startCaption));
    bool refused = false;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!refused && std::chrono::steady_clock::now() < deadline)
        refused = WineDesktop::act("refuses-end", imageName, caption);
    EXPECT_TRUE(refused) << "during the transfer";
    const auto done = WineDesktop::waitForWindow(
        imageName, caption,
        [&](const json& w) {
            const json* start = test::controlOf(w, "Button", slow.startCaption);
            return start && (*start)["enabled"].get<bool>();
        },
        120s);
    ASSERT_TRUE(done);
    EXPECT_FALSE(WineDesktop::act("refuses-end", imageName, caption)) << "after the verdict";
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

struct BevelCase {
    EditionCase edition;
    const forms::FormDescription& (*description)();
    bool afterRun;
};

void PrintTo(const BevelCase& bevel, std::ostream* out) {
    *out << bevel.edition.programVariable << (bevel.afterRun ? " after a run" : " idle");
}

class WineBevelInsides : public WineEditionProgram,
                         public ::testing::WithParamInterface<BevelCase> {};

bool covers(const json& rect, int x, int y) {
    return x >= rect[0].get<int>() && x < rect[2].get<int>() && y >= rect[1].get<int>() &&
           y < rect[3].get<int>();
}

// Pixels inside the form's bevels, within their edges, that no other visible control
// covers and that differ from the face colour, read beside the window's top left corner.
int strayPixelsInBevels(const json& window, const forms::FormDescription& form,
                        const test::Screenshot& shot) {
    const json& client = window["client"];
    const test::Colour face = shot.at(client[0].get<int>() + 2, client[1].get<int>() + 2);
    int stray = 0;
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        if (form.controls[i].kind != forms::ControlKind::bevel)
            continue;
        const int id = 100 + static_cast<int>(i);
        const json* bevel = nullptr;
        for (const auto& control : window["controls"])
            bevel = control["id"] == id ? &control : bevel;
        if (!bevel)
            return -1;
        const json& r = (*bevel)["rect"];
        for (int y = r[1].get<int>() + 2; y < r[3].get<int>() - 2; ++y) {
            for (int x = r[0].get<int>() + 2; x < r[2].get<int>() - 2; ++x) {
                bool covered = false;
                for (const auto& control : window["controls"])
                    covered = covered || (control["id"] != id && control["visible"].get<bool>() &&
                                          covers(control["rect"], x, y));
                stray += !covered && shot.at(x, y) != face;
            }
        }
    }
    return stray;
}

// A bevel's inside shows the face colour wherever no visible control lies over it: idle,
// with edition A's labels hidden, and after a run has shown them.
TEST_P(WineBevelInsides, ShowTheFaceColourWhereNoControlCoversThem) {
    const BevelCase& c = GetParam();
    auto window = open(c.edition);
    ASSERT_TRUE(window) << "the main window did not show";
    if (c.afterRun) {
        window = runToVerdict(c.edition);
        ASSERT_TRUE(window) << WineDesktop::survey(imageName).dump();
    }
    const auto painted = WineDesktop::waitForWindow(
        imageName, caption,
        [&](const json& w) {
            return strayPixelsInBevels(w, c.description(), WineDesktop::screenshot()) == 0;
        },
        10s);
    EXPECT_TRUE(painted) << strayPixelsInBevels(*window, c.description(), WineDesktop::screenshot())
                         << " stray pixels";
}

INSTANTIATE_TEST_SUITE_P(
    Editions, WineBevelInsides,
    ::testing::Values(
        BevelCase{{"KESTROVAN_EDITION_A_PROGRAM", "&Update", {}, green, true},
                  &forms::editionAFormDescription,
                  false},
        BevelCase{{"KESTROVAN_EDITION_A_PROGRAM", "&Update", {"--drop-after", "10"}, red, true},
                  &forms::editionAFormDescription,
                  true},
        BevelCase{{"KESTROVAN_EDITION_C_PROGRAM", "Update FW", {}, green, false},
                  &forms::editionCFormDescription,
                  false}));

// Pixels near the logo's deep blue (its word mark) inside the visible images: the empty,
// captionless static controls.
int deepBluePixelsInImages(const json& window, const test::Screenshot& shot) {
    int found = 0;
    for (const auto& control : window["controls"]) {
        if (control["class"] != "Static" || control["text"] != "" ||
            !control["visible"].get<bool>())
            continue;
        const auto& r = control["rect"];
        for (int y = r[1].get<int>(); y < r[3].get<int>(); ++y) {
            for (int x = r[0].get<int>(); x < r[2].get<int>(); ++x) {
                const test::Colour pixel = shot.at(x, y);
                found += std::abs(pixel.red - 16) < 24 && std::abs(pixel.green - 52) < 24 &&
                         std::abs(pixel.blue - 112) < 24;
            }
        }
    }
    return found;
}

// Edition C shows the logo's picture from the start (edition A shows it only for some
// edition strings, edition B has none).
TEST_F(WineEditionWindow, EditionCShowsTheLogo) {
    const std::string path = test::environmentValue("KESTROVAN_EDITION_C_PROGRAM");
    imageName = std::filesystem::path(path).filename().string();
    process = WineDesktop::start(path, {});
    const auto window = WineDesktop::waitForWindow(imageName, "", [](const json& w) {
        return test::isMainWindow(w) && deepBluePixelsInImages(w, WineDesktop::screenshot()) >= 30;
    });
    ASSERT_TRUE(window) << "no logo in " << WineDesktop::survey(imageName).dump();
    caption = (*window)["text"];
}

// Whether this machine's UDP port is free: a bind without address sharing succeeds.
bool udpPortFree(std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool bound = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return bound;
}

class WineUdpListener : public WineEditionWindow {};

// Rerun once before concluding: another program on this machine may hold the port.
TEST_P(WineUdpListener, BackslashPHoldsUdpPort3004WhileTheWindowIsOpen) {
    constexpr std::uint16_t port = 3004;
    ASSERT_TRUE(udpPortFree(port)) << "another program holds UDP " << port;
    const std::string path = test::environmentValue(GetParam().programVariable.c_str());
    imageName = std::filesystem::path(path).filename().string();
    process = WineDesktop::start(path, {"\\P"});
    const auto window = WineDesktop::waitForWindow(imageName, "", test::isMainWindow);
    ASSERT_TRUE(window) << "the main window did not show";
    caption = (*window)["text"];
    EXPECT_FALSE(udpPortFree(port));
    ASSERT_TRUE(WineDesktop::act("close", imageName, caption));
    EXPECT_EQ(process->wait(60s), 0);
    EXPECT_TRUE(test::waitFor([] { return udpPortFree(port); }, 10s));
}

INSTANTIATE_TEST_SUITE_P(
    EditionsAAndB, WineUdpListener,
    ::testing::Values(EditionCase{"KESTROVAN_EDITION_A_PROGRAM", "&Update", {}, green, true},
                      EditionCase{"KESTROVAN_WINDOWS_PROGRAM", "START", {}, green, true}));

} // namespace
} // namespace kv
