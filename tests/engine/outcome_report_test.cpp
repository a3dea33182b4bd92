// Outcome reporting: which window receives what, with which texts and colours.
#include "engine/outcome_report.h"
#include "engine/selected_image.h"
#include "tests/engine/engine_harness.h"

#include <cstring>

namespace kv::test {
namespace {

// Keeps every success flag handed to notify, in order, so the test can check what the listener was
// told.
class RecordingListener : public VerdictListener {
  public:
    void notify(std::uint8_t success) override { received.push_back(success); }
    std::vector<std::uint8_t> received;
};

using OutcomeReport = EngineTest;

// With A, B and C all open, C receives showNote. Destroying C hands the notes back to B, and
// destroying B hands them back to A.
TEST_F(OutcomeReport, TheActiveWindowIsCThenBThenA) {
    RecordingView viewA(EditionWindow::A);
    EXPECT_EQ(activeEdition(), EditionWindow::A);
    {
        RecordingView viewB(EditionWindow::B);
        EXPECT_EQ(activeEdition(), EditionWindow::B);
        {
            RecordingView viewC(EditionWindow::C);
            EXPECT_EQ(activeEdition(), EditionWindow::C);
            showNote("x", colourBlack);
            EXPECT_EQ(viewC.notes.size(), 1u);
            EXPECT_TRUE(viewB.notes.empty());
        }
        EXPECT_EQ(activeEdition(), EditionWindow::B);
        showNote("y", colourBlack);
        EXPECT_EQ(viewB.notes.size(), 1u);
    }
    showNote("z", colourBlack);
    EXPECT_EQ(viewA.notes, std::vector<std::string>{"z"});
    // activeStatusView returns the A view itself once B and C are gone.
    EXPECT_EQ(activeStatusView(), &viewA);
}

// With no RecordingView alive, each call must return without showing anything. reportNoImage still
// records RunOutcome::noImage.
TEST_F(OutcomeReport, NoWindowMeansNothingIsShown) {
    showVerdict(" Program Ok ", colourGreen, true);
    reportFailure(resultNoReply);
    reportNoImage();
    showResendOnEditionA(3);
    hideEditionAVerdict();
    showBiosLine();
    EXPECT_EQ(lastRunOutcome(), RunOutcome::noImage);
}

// Each showVerdict passes its success flag to engine.udpHandler as 1 or 0. The view records the
// text, the colour as six hex digits, and the flag, separated by '|'.
TEST_F(OutcomeReport, VerdictTellsTheListenerFirst) {
    RecordingListener listener;
    engine.udpHandler = &listener;
    RecordingView view(EditionWindow::C);
    showVerdict(" Program Ok ", colourGreen, true);
    showVerdict(" CHK Error !! ", colourRed, false);
    EXPECT_EQ(listener.received, (std::vector<std::uint8_t>{1, 0}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"verdict: Program Ok |008000|1",
                                                    "verdict: CHK Error !! |0000ff|0"}));
}

// Codes -1 to -4 each map to one verdict text and one outcome. Any other code (0, 1, -5) shows
// nothing and leaves the outcome at none.
TEST_F(OutcomeReport, FailureCodesAndTheirTexts) {
    struct Case {
        std::int16_t code;
        const char* call; // nothing when empty
        RunOutcome outcome;
    };
    const std::vector<Case> cases{
        {-1, "verdict: not Response |0000ff|0", RunOutcome::noResponse},
        {-2, "verdict: User Abort !! |0000ff|0", RunOutcome::userAbort},
        {-3, "verdict: CHK Error !! |0000ff|0", RunOutcome::checksumError},
        {-4, "verdict: Incompatible Bootloader !! |0000ff|0", RunOutcome::incompatibleBootloader},
        {0, "", RunOutcome::none},
        {1, "", RunOutcome::none},
        {-5, "", RunOutcome::none},
    };
    for (const auto& c : cases) {
        RecordingView view(EditionWindow::A);
        // Reset before every case, so a code that sets nothing can be told apart from the previous
        // case's outcome.
        setRunOutcome(RunOutcome::none);
        reportFailure(c.code);
        // An empty expected call means the view must have received nothing.
        if (std::strlen(c.call) == 0)
            EXPECT_TRUE(view.calls.empty()) << c.code;
        else
            EXPECT_EQ(view.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(lastRunOutcome(), c.outcome) << c.code;
    }
}

// Under edition A, a too-big image also shows the BIOS line built from zeroed state and writes
// "Warning" into the device panel. Under B or C, a missing image shows only the verdict on the
// active window.
TEST_F(OutcomeReport, MissingImageByEdition) {
    {
        RecordingView viewA(EditionWindow::A);
        reportImageTooBig();
        EXPECT_EQ(viewA.calls,
                  (std::vector<std::string>{"verdict: Hex too Big !! |0000ff|0",
                                            "biosLine:BIOS:00 - TLB_R02 - Preparation00"}));
        EXPECT_EQ(viewA.bar.text(engine.panelDevice), "Warning");
    }
    for (EditionWindow edition : {EditionWindow::B, EditionWindow::C}) {
        RecordingView hiddenA(EditionWindow::A);
        RecordingView view(edition);
        // Set beforehand so the test can see reportNoImage put the window back to idle.
        view.busy = true;
        reportNoImage();
        EXPECT_EQ(view.calls, std::vector<std::string>{"verdict: No Hex inside !! |0000ff|0"});
        EXPECT_FALSE(view.busy) << "the window is back to idle";
        // The A window behind B or C gets neither calls nor status-bar writes.
        EXPECT_TRUE(hiddenA.calls.empty());
        EXPECT_TRUE(hiddenA.bar.writes.empty());
        EXPECT_EQ(lastRunOutcome(), RunOutcome::noImage);
    }
}

// The BIOS text takes its board name from the image's board index (16 here, 0 below). It takes its
// preparation from the device while the identification is valid (0x13) and from the image
// otherwise (0x81). The version appears as two hex digits.
TEST_F(OutcomeReport, BiosLineTexts) {
    engine.BiosVersion = 9;
    engine.deviceIdentValid = 1;
    engine.deviceBoardIndex = 5;
    engine.devicePrepCode = 0x13;
    selectedImage.imageBoardIndex = 16;
    selectedImage.imagePrepCode = 0x81;
    std::strcpy(engine.idText.data(), "UNIT 7");
    {
        RecordingView view(EditionWindow::A);
        showBiosLine();
        EXPECT_TRUE(view.biosLine.identValid);
        EXPECT_EQ(view.biosLine.biosText, "BIOS:09 - TLD_R01 - Preparation13");
        EXPECT_TRUE(view.biosLine.showRecordText);
        EXPECT_EQ(view.biosLine.recordText, "UNIT 7");
        EXPECT_EQ(view.biosLine.boardText, "TLV_R0x - 0x13");
        EXPECT_EQ(view.biosLine.versionText, "0x09");
    }
    // With the identification no longer valid, the record text is hidden and identValid is
    // reported false.
    engine.deviceIdentValid = 0;
    engine.BiosVersion = 7;
    selectedImage.imageBoardIndex = 0;
    {
        RecordingView view(EditionWindow::A);
        showBiosLine();
        EXPECT_EQ(view.biosLine.biosText, "BIOS:07 - TLB_R02 - Preparation81");
        EXPECT_FALSE(view.biosLine.showRecordText);
        EXPECT_FALSE(view.biosLine.identValid);
    }
}

// An id text starting with two 0xFF bytes is shown as an empty record text under edition A. With C
// active, engine.idText keeps its 0xFF bytes.
TEST_F(OutcomeReport, ErasedRecordTextIsEmptiedInEditionAOnly) {
    engine.BiosVersion = 8;
    engine.idText.fill(0);
    engine.idText[0] = static_cast<char>(0xFF);
    engine.idText[1] = static_cast<char>(0xFF);
    {
        RecordingView hiddenA(EditionWindow::A);
        RecordingView viewC(EditionWindow::C);
        showBiosLine();
        EXPECT_EQ(engine.idText[0], static_cast<char>(0xFF));
    }
    RecordingView view(EditionWindow::A);
    showBiosLine();
    EXPECT_EQ(view.biosLine.recordText, "");
    EXPECT_TRUE(view.biosLine.showRecordText);
}

// The port index counts from zero, so 4 shows COM5 and 256 shows COM257. -1 shows "-----". Each
// write goes to the panel named by engine.panelPort, here 0 until it is set to 2.
TEST_F(OutcomeReport, PortPanel) {
    RecordingStatusBar bar;
    engine.portIndex = -1;
    showPortPanel(bar);
    engine.portIndex = 4;
    showPortPanel(bar);
    engine.portIndex = 256;
    engine.panelPort = 2;
    showPortPanel(bar);
    EXPECT_EQ(bar.writes, (std::vector<std::string>{"0:-----", "0:COM5", "2:COM257"}));
}

// Resend counts and the verdict hide always reach edition A's view, even though B was created last
// and is the active window. Each resend text is written to panel 1 with one repaint.
TEST_F(OutcomeReport, ResendAndHidingGoToEditionAWhateverIsActive) {
    RecordingView viewA(EditionWindow::A);
    RecordingView viewB(EditionWindow::B);
    showResendOnEditionA(0);
    showResendOnEditionA(4);
    hideEditionAVerdict();
    EXPECT_EQ(viewA.bar.writes, (std::vector<std::string>{"1:Resend 0", "1:Resend 4"}));
    EXPECT_EQ(viewA.bar.repaints, 2);
    EXPECT_EQ(viewA.verdictHides, 1);
    EXPECT_TRUE(viewB.calls.empty());
    EXPECT_TRUE(viewB.bar.writes.empty());
}

} // namespace
} // namespace kv::test
