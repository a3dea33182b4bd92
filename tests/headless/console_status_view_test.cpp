/*
 * Drives ConsoleStatusView against an in-memory stdio stream and checks the exact text it writes.
 * In log mode (second constructor argument false) it writes one line per changed status and no
 * control characters. In terminal mode it redraws a live line after each carriage return (a
 * 30-cell bar, then figures and the status), ends it with the clear-to-end sequence, and puts the
 * last word on its own line. An injected clock lets the rate and time left be computed from
 * controlled times.
 */
#include "app/console_status_view.h"
#include "engine/engine_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kv {
namespace {

// Collects what the view writes, as a terminal or a log would receive it.
class CapturedOutput {
  public:
    // open_memstream sets buffer_ and size_ on each flush and on close; they are declared before
    // file_, so their default initializers run before the stream opens and cannot overwrite what
    // it stores.
    CapturedOutput() : file_(open_memstream(&buffer_, &size_)) {}
    // The stream is closed before the buffer it writes into is freed.
    ~CapturedOutput() {
        std::fclose(file_);
        std::free(buffer_);
    }
    std::FILE* file() { return file_; }
    std::string text() {
        // The flush brings buffer_ and size_ up to date with everything written so far.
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

    // The repeated "Search Device" checks that text equal to the current one writes nothing new;
    // the port panel's text never reaches the output; position 5 of maximum 10 fills 15 of the 30
    // bar cells.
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
    // The note's leading and trailing spaces are dropped.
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

// The last state of the live line: what follows its last carriage return.
std::string lastLiveLine(const std::string& text) {
    // With no carriage return rfind gives npos, npos + 1 wraps to 0, and the whole text is
    // returned.
    return text.substr(text.rfind('\r') + 1);
}

TEST_F(ConsoleStatusViewTest, TerminalShowsPercentBytesRateAndTimeLeftWhileWriting) {
    struct Case {
        int bytesPerStep;
        int steps;
        int stepsDone;
        const char* figures;
    };
    // Two seconds after the bar got its maximum.
    const Case cases[] = {
        {1, 14000, 7000, "]  50% 7000/14000 bytes 3.5 kB/s 2 s left Programming..."},
        {2, 15000, 15000, "] 100% 30000/30000 bytes 15.0 kB/s 0 s left Programming..."},
        {1, 200, 0, "]   0% 0/200 bytes Programming..."},
    };
    for (const Case& c : cases) {
        CapturedOutput output;
        // The view's clock returns now by reference, so advancing now moves the view's time.
        auto now = ConsoleStatusView::Clock::time_point{};
        ConsoleStatusView view(output.file(), true, 5, [&] { return now; });
        view.setPosition(0);
        view.setBytesPerStep(c.bytesPerStep);
        view.setMaximum(c.steps);
        view.showNote(" Programming... ", colourBtnFace);
        // Worked figures: 7000 bytes in 2 s is 3.5 kB/s, and the 7000 bytes left at that rate take
        // 2 s; at 2 bytes a step 30000 bytes in 2 s is 15.0 kB/s with nothing left; with nothing
        // written no rate or time left appear.
        now += std::chrono::seconds(2);
        view.setPosition(c.stepsDone);
        const std::string line = lastLiveLine(output.text());
        EXPECT_NE(line.find(c.figures), std::string::npos) << line;
        // The clear-to-end sequence must begin within 80 characters of the live line.
        EXPECT_LE(line.find("\033[K"), 80u) << "fits a terminal line: " << line;
    }
}

TEST_F(ConsoleStatusViewTest, TerminalSearchBarStartsEmptyAndFillsAsTriesGoBy) {
    ConsoleStatusView view(out.file(), true, 5);
    // What the device search does to the bar of editions B and C.
    view.setPosition(0);
    view.setBytesPerStep(0);
    view.setState(ProgressState::paused);
    view.setMaximum(100);
    view.setPanelText(engine.panelStatus, "Search Device");
    // Position 100 of 100 shows an empty bar and 50 a half-full one: in this paused mode the
    // filled part is the maximum minus the position.
    view.setPosition(100);
    EXPECT_TRUE(lastLiveLine(out.text()).starts_with("[..............................] Search Device"))
        << out.text();
    view.setPosition(50);
    EXPECT_TRUE(lastLiveLine(out.text()).starts_with("[###############...............] Search Device"))
        << out.text();
}

TEST_F(ConsoleStatusViewTest, VerdictEndsTheLiveLineAndStandsAlone) {
    ConsoleStatusView view(out.file(), true, 4);
    view.setPanelText(engine.panelStatus, "Try 3");
    view.showVerdict(" User Abort !! ", colourRed, false);
    view.endWithFinalText();
    const std::string text = out.text();
    EXPECT_NE(text.find("Try 3"), std::string::npos) << text;
    // The live line still ends with its clear-to-end sequence, then the verdict stands on its own
    // line with its spaces trimmed and is not repeated by endWithFinalText.
    EXPECT_TRUE(text.ends_with("\033[K\nUser Abort !!\n")) << text;
}

TEST_F(ConsoleStatusViewTest, PanelsTheWindowDoesNotHaveAreIgnored) {
    ConsoleStatusView view(out.file(), false, 4);
    // Indexes 4 and -1 lie outside the panels, so nothing is written.
    view.setPanelText(4, "beyond the bar");
    view.setPanelText(-1, "before the bar");
    EXPECT_EQ(out.text(), "");
}

} // namespace
} // namespace kv
