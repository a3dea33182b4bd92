// The inspector on the sample window under Wine: what it reads is what the window
// holds, and each of its actions reaches the window as a user's would. The window tests
// of kestrovan.exe stand on this. KESTROVAN_INSPECTOR_SAMPLE names inspector-sample.exe.
#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::WineDesktop;

const std::string sample = "inspector-sample.exe";
const std::string caption = "Inspector sample";

class WineInspector : public ::testing::Test {
  protected:
    void SetUp() override {
        window = WineDesktop::waitForWindow(sample, caption, [](const json&) { return true; });
        ASSERT_TRUE(window) << "the sample window did not show";
    }

    void TearDown() override {
        WineDesktop::act("close", sample, caption);
        EXPECT_EQ(process->wait(30s), 0);
    }

    // A control's text (or one of a status bar's panels), once it reads want.
    bool shows(const std::string& kind, std::size_t n,
               const std::function<bool(const json&)>& want) {
        return test::waitFor(
            [&] {
                const auto now = WineDesktop::survey(sample);
                for (const auto& shown : now) {
                    if (shown["text"] == caption) {
                        const json* control = test::nthControlOf(shown, kind, n);
                        return control && want(*control);
                    }
                }
                return false;
            },
            20s);
    }

    std::unique_ptr<test::ChildProcess> process =
        WineDesktop::start(test::environmentValue("KESTROVAN_INSPECTOR_SAMPLE"), {});
    std::optional<json> window;
};

TEST_F(WineInspector, ReadsTheControlsAsTheWindowHoldsThem) {
    const json& shown = *window;
    const auto& client = shown["client"];
    ASSERT_EQ(client.size(), 4u);
    EXPECT_EQ(client[2].get<int>() - client[0].get<int>(), 300);
    EXPECT_EQ(client[3].get<int>() - client[1].get<int>(), 260);
    EXPECT_TRUE(shown["hasMenu"]);

    const json* press = test::controlOf(shown, "Button", "Press");
    ASSERT_TRUE(press);
    EXPECT_TRUE((*press)["visible"]);
    EXPECT_TRUE((*press)["enabled"]);
    EXPECT_EQ((*press)["rect"],
              json::array({client[0].get<int>() + 10, client[1].get<int>() + 10,
                           client[0].get<int>() + 90, client[1].get<int>() + 35}));

    const json* progress = test::nthControlOf(shown, "msctls_progress32", 0);
    ASSERT_TRUE(progress);
    EXPECT_EQ((*progress)["position"], 50);
    EXPECT_EQ((*progress)["maximum"], 200);
    EXPECT_TRUE((*progress)["smooth"]);

    const json* status = test::nthControlOf(shown, "msctls_statusbar32", 0);
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["panels"], json::array({"first", "second"}));
    const json* list = test::nthControlOf(shown, "ListBox", 0);
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)["items"], json::array({"COM1", "COM7"}));

    // A report list's cells, each where the list draws it: the second column begins
    // after the first's 80 pixels, inside the list's border.
    const json* report = test::nthControlOf(shown, "SysListView32", 0);
    ASSERT_TRUE(report);
    ASSERT_EQ((*report)["rows"].size(), 1u);
    const json& row = (*report)["rows"][0];
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0]["text"], "COM7");
    EXPECT_EQ(row[1]["text"], "Program OK");
    EXPECT_EQ(row[1]["rect"][0], client[0].get<int>() + 10 + 1 + 80);
    EXPECT_EQ(row[1]["rect"][2], client[0].get<int>() + 10 + 1 + 80 + 100);
    EXPECT_GT(row[1]["rect"][1].get<int>(), client[1].get<int>() + 150);
}

TEST_F(WineInspector, ActionsReachTheWindow) {
    EXPECT_FALSE(WineDesktop::act("click", sample, "No such button"));
    ASSERT_TRUE(WineDesktop::act("click", sample, "Press"));
    ASSERT_TRUE(WineDesktop::act("click", sample, "Press"));
    EXPECT_TRUE(shows("Static", 0, [](const json& c) { return c["text"] == "Pressed 2"; }));

    ASSERT_TRUE(WineDesktop::act("dblclick", sample, "Pressed 2"));
    EXPECT_TRUE(shows("Static", 0, [](const json& c) { return c["text"] == "Double"; }));

    ASSERT_TRUE(WineDesktop::act("menu", sample, "0"));
    ASSERT_TRUE(WineDesktop::act("pick", sample, "COM7"));
    EXPECT_TRUE(shows("msctls_statusbar32", 0, [](const json& c) {
        return c["panels"] == json::array({"Counted", "COM7"});
    }));
}

// The screenshot's coordinates are the desktop's: the red panel at client 200,100 (80 x
// 40) is red there, and the window's face colour just beside it.
TEST_F(WineInspector, ScreenshotShowsThePanelWhereTheWindowIs) {
    const int left = (*window)["client"][0];
    const int top = (*window)["client"][1];
    const test::Screenshot shot = WineDesktop::screenshot();
    ASSERT_GT(shot.width, 0);
    EXPECT_EQ(shot.at(left + 240, top + 120), (test::Colour{255, 0, 0}));
    EXPECT_EQ(shot.at(left + 201, top + 101), (test::Colour{255, 0, 0}));
    EXPECT_NE(shot.at(left + 199, top + 120), (test::Colour{255, 0, 0}));
}

} // namespace
} // namespace kv
