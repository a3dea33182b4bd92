// The program's one task-bar button under Wine, in each edition: it shows the edition
// text while the main window keeps its caption, minimising the main window hides the
// program's windows behind the button, the button brings them back, and closing from the
// button closes the program as the main window's close does.
#include "tests/windows/wine_desktop.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kv {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::WineDesktop;

struct TaskbarCase {
    std::string programVariable;
    std::string editionText;
};

void PrintTo(const TaskbarCase& edition, std::ostream* out) {
    *out << edition.programVariable;
}

// The windows of the process that the task bar gives a button.
std::vector<json> buttonWindows(const std::string& image) {
    std::vector<json> windows;
    for (const auto& window : WineDesktop::survey(image)) {
        if (window["taskbarButton"].get<bool>())
            windows.push_back(window);
    }
    return windows;
}

class WineTaskbar : public ::testing::TestWithParam<TaskbarCase> {};

TEST_P(WineTaskbar, OneButtonWithTheEditionTextMinimisesRestoresAndCloses) {
    const std::string path = test::environmentValue(GetParam().programVariable.c_str());
    const std::string image = std::filesystem::path(path).filename().string();
    const std::string& title = GetParam().editionText;
    auto process = WineDesktop::start(path, {});
    const auto main = WineDesktop::waitForWindow(image, "", test::isMainWindow);
    ASSERT_TRUE(main) << WineDesktop::survey(image).dump();
    const std::string caption = (*main)["text"];
    EXPECT_NE(caption, title);

    ASSERT_TRUE(test::waitFor([&] { return buttonWindows(image).size() == 1; }, 10s))
        << WineDesktop::survey(image).dump();
    EXPECT_EQ(buttonWindows(image).front()["text"], title);

    ASSERT_TRUE(WineDesktop::act("minimise", image, caption));
    const auto minimised = [&] {
        for (const auto& window : WineDesktop::survey(image)) {
            if (window["text"] == caption && window["visible"].get<bool>())
                return false;
        }
        const auto buttons = buttonWindows(image);
        return buttons.size() == 1 && buttons.front()["minimised"].get<bool>();
    };
    EXPECT_TRUE(test::waitFor(minimised, 10s)) << WineDesktop::survey(image).dump();

    ASSERT_TRUE(WineDesktop::act("restore", image, title));
    const auto restored = WineDesktop::waitForWindow(
        image, caption, [](const json& w) { return w["active"].get<bool>(); }, 10s);
    EXPECT_TRUE(restored) << WineDesktop::survey(image).dump();

    ASSERT_TRUE(WineDesktop::act("close", image, title));
    EXPECT_EQ(process->wait(60s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, WineTaskbar,
    ::testing::Values(TaskbarCase{"KESTROVAN_EDITION_A_PROGRAM", "QD880 01.00.00"},
                      TaskbarCase{"KESTROVAN_WINDOWS_PROGRAM", "HVN 1C 01.01.05.01"},
                      TaskbarCase{"KESTROVAN_EDITION_C_PROGRAM", "QD 01.00.00"}));

} // namespace
} // namespace kv
