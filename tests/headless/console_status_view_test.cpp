#include "app/console_status_view.h"
#include "engine/engine_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace kv {
namespace {

// Collects what the view writes, as a terminal or a log would receive it.
class CapturedOutput {
  public:
    CapturedOutput() : file_(open_memstream(&buffer_, &size_)) {}
    ~CapturedOutput() {
        std::fclose(file_);
        std::free(buffer_);
    }
    std::FILE* file() { return file_; }
    std::string text() {
        std::fflush(file_);
        return std::string(buffer_, size_);
    }

  private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

class ConsoleStatusViewTest : public ::testing::Test {
  protected:
    void SetUp() override { resetEngineState(); }

    void runASuccessfulUpdate(ConsoleStatusView& view) {
        view.setPanelText(engine.panelPort, "COM5");
        view.setPanelText(engine.panelStatus, "Search Device");
        view.setPanelText(engine.panelStatus, "Search Device");
        view.setMaximum(10);
        view.setPosition(5);
        view.showNote(" Programming... ", colourBtnFace);
        view.setPanelText(engine.panelStatus, "Program OK");
        view.endWithFinalText();
    }

    CapturedOutput out;
};

TEST_F(ConsoleStatusViewTest, LogGetsOneLinePerChangeAndNoControlCharacters) {
    ConsoleStatusView view(out.file(), false, 5);
    runASuccessfulUpdate(view);
    EXPECT_EQ(out.text(), "Search Device\nProgramming...\nProgram OK\n");
}

TEST_F(ConsoleStatusViewTest, TerminalGetsALiveLineAndTheLastWordOnItsOwnLine) {
    ConsoleStatusView view(out.file(), true, 5);
    runASuccessfulUpdate(view);
    const std::string text = out.text();
    EXPECT_NE(text.find("\r[###############...............] Program OK"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\nProgram OK\n")) << text;
    EXPECT_EQ(text.find("COM5"), std::string::npos);
}

TEST_F(ConsoleStatusViewTest, VerdictEndsTheLiveLineAndStandsAlone) {
    ConsoleStatusView view(out.file(), true, 4);
    view.setPanelText(engine.panelStatus, "Try 3");
    view.showVerdict(" User Abort !! ", colourRed, false);
    view.endWithFinalText();
    const std::string text = out.text();
    EXPECT_NE(text.find("Try 3"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\033[K\nUser Abort !!\n")) << text;
}

TEST_F(ConsoleStatusViewTest, PanelsTheWindowDoesNotHaveAreIgnored) {
    ConsoleStatusView view(out.file(), false, 4);
    view.setPanelText(4, "beyond the bar");
    view.setPanelText(-1, "before the bar");
    EXPECT_EQ(out.text(), "");
}

} // namespace
} // namespace kv
