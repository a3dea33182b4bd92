/*
 * Turns run results into what the user sees and into a recorded RunOutcome. showVerdict notifies
 * the optional listener before the active status view shows the text. The view-facing helpers do
 * nothing when no status view is active. reportFailure maps four result codes to a verdict text
 * and an outcome, and leaves any other code unreported. runOutcome and rejectedFrames are
 * file-level state, read through lastRunOutcome and resendCount.
 */
#include "engine/outcome_report.h"

#include "engine/engine_state.h"
#include "engine/scratch_text.h"
#include "engine/selected_image.h"
#include "payload/identification_names.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace kv {
namespace {

// It keeps its value until the next setRunOutcome; nothing in this file resets it.
RunOutcome runOutcome = RunOutcome::none;
// It is incremented by every showResendOnEditionA call, even when no edition A view exists, and
// cleared only by resetResendCount.
int rejectedFrames = 0;

constexpr std::string_view textNotResponse = " not Response ";
constexpr std::string_view textUserAbort = " User Abort !! ";
constexpr std::string_view textChecksumError = " CHK Error !! ";
constexpr std::string_view textIncompatible = " Incompatible Bootloader !! ";
constexpr std::string_view textNoImage = " No Hex inside !! ";
constexpr std::string_view textImageTooBig = " Hex too Big !! ";
constexpr std::string_view textWarning = "Warning";
constexpr std::string_view textNoPort = "-----";

constexpr char erasedTextByte = static_cast<char>(0xFF);

template <typename... Args> std::string format(const char* pattern, Args... args) {
    std::array<char, textScratchSize> text{};
    // snprintf truncates longer results to textScratchSize - 1 characters, always terminated.
    std::snprintf(text.data(), text.size(), pattern, args...);
    return text.data();
}

std::string identificationText() {
    // idText may fill all 25 bytes without a terminator; strnlen stops at idTextSize.
    return std::string(engine.idText.data(), strnlen(engine.idText.data(), idTextSize));
}

BiosLine buildBiosLine() {
    BiosLine line;
    line.identValid = engine.deviceIdentValid != 0;
    // With a valid identification, the device's own board and preparation code are shown;
    // otherwise those carried by the selected image are.
    const int board = line.identValid ? engine.deviceBoardIndex : selectedImage.imageBoardIndex;
    const int prep = line.identValid ? engine.devicePrepCode : selectedImage.imagePrepCode;
    line.biosText = format("BIOS:%02x - %s - Preparation%02x", engine.BiosVersion,
                           boardNameOf(static_cast<std::uint8_t>(board)), prep);
    line.showRecordText = deviceSendsRecord();
    if (line.showRecordText)
        line.recordText = identificationText();
    line.boardText =
        format("%s - 0x%02x", boardNameOf(selectedImage.imageBoardIndex), engine.devicePrepCode);
    line.versionText = format("0x%02x", engine.BiosVersion);
    return line;
}

void reportMissingOrOversized(std::string_view text, RunOutcome outcome) {
    showVerdict(text, colourRed, false);
    setRunOutcome(outcome);
    // The verdict and outcome are set for every edition, but the panel warning and BIOS line only
    // for edition A.
    if (activeEdition() != EditionWindow::A)
        return;
    if (StatusView* viewA = statusViewOf(EditionWindow::A))
        viewA->statusBar().setPanelText(engine.panelDevice, textWarning);
    showBiosLine();
}

} // namespace

std::string_view runOutcomeName(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::none:
        return "none";
    case RunOutcome::success:
        return "success";
    case RunOutcome::followUpDone:
        return "follow_up_done";
    case RunOutcome::invalidPort:
        return "invalid_port";
    case RunOutcome::noDevice:
        return "no_device";
    case RunOutcome::userAbort:
        return "user_abort";
    case RunOutcome::noResponse:
        return "no_response";
    case RunOutcome::checksumError:
        return "checksum_error";
    case RunOutcome::incompatibleBootloader:
        return "incompatible_bootloader";
    case RunOutcome::unknownDevice:
        return "unknown_device";
    case RunOutcome::noImage:
        return "no_image";
    case RunOutcome::imageTooBig:
        return "image_too_big";
    case RunOutcome::unsuitableImage:
        return "unsuitable_image";
    }
    // Every enumerator has a case above, so this is reached only for a value outside the enum.
    return "none";
}

RunOutcome lastRunOutcome() {
    return runOutcome;
}
void setRunOutcome(RunOutcome outcome) {
    runOutcome = outcome;
}

void showVerdict(std::string_view text, Colour colour, bool success) {
    // The listener hears the verdict even when no status view is active.
    if (engine.udpHandler)
        engine.udpHandler->notify(success ? 1 : 0);
    if (StatusView* view = activeStatusView())
        view->showVerdict(text, colour, success);
}

void showNote(std::string_view text, Colour colour) {
    if (StatusView* view = activeStatusView())
        view->showNote(text, colour);
}

void showBiosLine() {
    StatusView* view = activeStatusView();
    if (!view)
        return;
    // An erased identification record reads as 0xFF bytes; edition A shows it as empty.
    if (activeEdition() == EditionWindow::A && engine.idText[0] == erasedTextByte)
        engine.idText[0] = '\0';
    view->showBiosLine(buildBiosLine());
}

void markPlainImage(bool plain) {
    if (StatusView* view = activeStatusView())
        view->markPlainImage(plain);
}

void enterBusy() {
    if (StatusView* view = activeStatusView())
        view->enterBusy();
}

void leaveBusy() {
    if (StatusView* view = activeStatusView())
        view->leaveBusy();
}

// Codes without a case, resultOk included, leave both the shown verdict and runOutcome as they
// were.
void reportFailure(std::int16_t code) {
    switch (code) {
    case resultNoReply:
        showVerdict(textNotResponse, colourRed, false);
        setRunOutcome(RunOutcome::noResponse);
        break;
    case resultStopped:
        showVerdict(textUserAbort, colourRed, false);
        setRunOutcome(RunOutcome::userAbort);
        break;
    case resultChecksumRejected:
        showVerdict(textChecksumError, colourRed, false);
        setRunOutcome(RunOutcome::checksumError);
        break;
    case resultBootloaderTooNew:
        showVerdict(textIncompatible, colourRed, false);
        setRunOutcome(RunOutcome::incompatibleBootloader);
        break;
    default:
        break;
    }
}

void reportNoImage() {
    reportMissingOrOversized(textNoImage, RunOutcome::noImage);
}

void reportImageTooBig() {
    reportMissingOrOversized(textImageTooBig, RunOutcome::imageTooBig);
}

void showPortPanel(StatusBarControl& bar) {
    if (engine.portIndex < 0) {
        bar.setPanelText(engine.panelPort, textNoPort);
        return;
    }
    // The panel counts from 1: portIndex 0 shows "COM1".
    bar.setPanelText(engine.panelPort, scratchText("COM%d", engine.portIndex + 1));
}

int resendCount() { return rejectedFrames; }

void resetResendCount() { rejectedFrames = 0; }

void showResendOnEditionA(int attempt) {
    // The count grows before the view check, so resendCount also includes resends nobody saw.
    ++rejectedFrames;
    StatusView* viewA = statusViewOf(EditionWindow::A);
    if (!viewA)
        return;
    viewA->statusBar().setPanelText(engine.panelStatus, scratchText("Resend %d", attempt));
    viewA->statusBar().repaint();
}

void hideEditionAVerdict() {
    if (StatusView* viewA = statusViewOf(EditionWindow::A))
        viewA->hideVerdict();
}

} // namespace kv
