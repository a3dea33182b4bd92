#pragma once
// The engine's side of outcome reporting: the operations the engine's steps call, each
// doing what the active edition does with it, and the failure texts of the result
// codes. With no window registered the view operations do nothing.
#include "engine/controls.h"
#include "engine/status_view.h"

#include <cstdint>
#include <string_view>

namespace kv {

// Result codes of a run (sendBlock and the programming sequence).
inline constexpr std::int16_t resultOk = 0;
inline constexpr std::int16_t resultNoReply = -1;
inline constexpr std::int16_t resultStopped = -2;
inline constexpr std::int16_t resultChecksumRejected = -3;
inline constexpr std::int16_t resultBootloaderTooNew = -4;

// How the last search or run ended, for front-ends that need more than the results
// of searchDevice and PrgMode (a headless run's exit status). Set by the reporting
// below and by the search and the programming sequence.
enum class RunOutcome {
    none,                   // nothing finished yet (or a search that found a device)
    success,                // the image was written and confirmed
    followUpDone,           // chain mode: an already written device got its follow-up
    invalidPort,            // "Invalid Port Com"
    noDevice,               // "Device not Found"
    userAbort,              // " User Abort !! "
    noResponse,             // " not Response "
    checksumError,          // " CHK Error !! "
    incompatibleBootloader, // " Incompatible Bootloader !! "
    unknownDevice,          // " Error !! " / "Unknow Device"
    noImage,                // " No Hex inside !! "
    imageTooBig,            // " Hex too Big !! "
    unsuitableImage         // "%s - Preparation %x"
};
RunOutcome lastRunOutcome();
void setRunOutcome(RunOutcome outcome);
// The outcome as a machine-readable word: "success", "invalid_port", "no_device", ...
std::string_view runOutcomeName(RunOutcome outcome);

// The final verdict: hands the success flag to the network listener when there is one,
// then shows the verdict on the active window.
void showVerdict(std::string_view text, Colour colour, bool success);
void showNote(std::string_view text, Colour colour);
// The identification line built from the engine state and the selected image. In
// edition A an identification text whose first byte is 0xFF is emptied first.
void showBiosLine();
void markPlainImage(bool plain);
void enterBusy();
void leaveBusy();

// -1 " not Response ", -2 " User Abort !! ", -3 " CHK Error !! ",
// -4 " Incompatible Bootloader !! ", each as a red failed verdict; other codes show
// nothing.
void reportFailure(std::int16_t code);
// " No Hex inside !! " and " Hex too Big !! ": a red failed verdict; edition A adds
// "Warning" in its device panel and the identification line.
void reportNoImage();
void reportImageTooBig();

// "COM%d" (portIndex + 1), or "-----" when no port is chosen, into panelPort of bar.
void showPortPanel(StatusBarControl& bar);

// The writes that always go to the edition A window (nothing when it does not exist):
// "Resend %d" into its status panel, repainted at once; hiding its verdict label.
void showResendOnEditionA(int attempt);
// Frames the device rejected with 'N' since the last reset, whatever the edition.
int resendCount();
void resetResendCount();
void hideEditionAVerdict();

} // namespace kv
