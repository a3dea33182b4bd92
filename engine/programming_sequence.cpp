/*
 * PrgMode takes one found device from its identification to the verdict, using the shared engine
 * state and selectedImage. It refuses bootloaders that are too new, waits for the identification
 * record, and picks the image for the device. In chain mode, a device whose image is already
 * written gets its follow-up instead of a rewrite. Otherwise it applies the device step, reads the
 * image's identification, checks suitability, and enters programming where the bootloader serves
 * it. It then transfers the image inside a WriteSpan and shows success in the active edition's own
 * way.
 */
#include "engine/programming_sequence.h"

#include "engine/bootloader_commands.h"
#include "engine/device_table.h"
#include "engine/engine_state.h"
#include "engine/image_transfer.h"
#include "engine/outcome_report.h"
#include "engine/receive_path.h"
#include "engine/scratch_text.h"
#include "engine/selected_image.h"
#include "engine/write_watch.h"
#include "payload/identification_names.h"
#include "payload/payload_catalogue.h"
#include "payload/suitability.h"
#include "platform/sleep.h"

namespace kv {
namespace {

// Version 33 and above is refused before the record wait, so nothing is read or written for such a
// device.
constexpr std::uint8_t firstRefusedVersion = 33;
// The enter-programming command is sent only to identified bootloaders of version 5 or later.
constexpr std::uint8_t firstEnterProgrammingVersion = 5;
// 251 passes of 5 ms give the record wait 1255 ms.
constexpr int recordWaitPasses = 251;
constexpr int recordWaitStepMs = 5;
constexpr int followUpPauseMs = 1000;
constexpr int followUpReplyMs = 300;
constexpr int lastColumnSettleMs = 2000;
// After image column 9 is written in chain mode, the line gets 2000 ms and a drain before the next
// run.
constexpr std::int32_t settlingColumn = 9;
// Device codes 0xFB to 0xFE take their keep range from the identification record.
constexpr std::uint8_t firstWordFamilyCode = 0xFB;
constexpr std::uint8_t lastWordFamilyCode = 0xFE;

// Waits for the identification record. False when the user asked to stop meanwhile:
// the stop must end the run before anything is written.
bool waitForRecord() {
    ReadingWait wait(recordWaitPasses * recordWaitStepMs);
    while (!engine.idRecordComplete) {
        parseReceived();
        // The stop flag is cleared here so the next wait does not see it; the caller reports the
        // stop.
        if (engine.abortRequested) {
            engine.abortRequested = 0;
            return false;
        }
        // Running out of time without the record still returns true: the run goes on with whatever
        // identification arrived.
        if (engine.idRecordComplete || !wait.nextRound())
            break;
    }
    return true;
}

// Chain mode, a device whose image is already written: its follow-up, or nothing when
// it should simply be programmed again.
bool runFollowUp(std::int32_t column) {
    // Any other follow-up value returns false, and the caller programs the device again.
    switch (followUpOf(column)) {
    case followUpPause:
        platform::sleepMs(followUpPauseMs);
        break;
    case followUpCommands:
        sendFollowUpPhrase();
        pumpDelay(followUpReplyMs);
        // Each reply is read and dropped, so it is not parsed as part of the next exchange.
        drainReceive();
        sendFollowUpCommand();
        pumpDelay(followUpReplyMs);
        drainReceive();
        break;
    default:
        return false;
    }
    setRunOutcome(RunOutcome::followUpDone);
    return true;
}

std::int32_t littleEndian16(const std::array<std::uint8_t, 3>& bytes) {
    // For example, bytes {0x34, 0x12, 0} give 0x1234; the third byte only holds the terminator
    // storeRecordByte writes.
    return bytes[0] | (bytes[1] << 8);
}

void takeKeepRange() {
    const bool wordFamily =
        engine.DeviceCode >= firstWordFamilyCode && engine.DeviceCode <= lastWordFamilyCode;
    // Other devices, and bootloaders without a record, keep the keepStart and keepLength already
    // in the engine.
    if (!wordFamily || !deviceSendsRecord())
        return;
    engine.keepStart = littleEndian16(engine.recordKeepStart);
    engine.keepLength = littleEndian16(engine.recordKeepLength);
}

bool checkSuitability(StatusBarControl& statusBar) {
    const Identification image{selectedImage.imageBoardIndex, selectedImage.imagePrepCode};
    const Identification device{engine.deviceBoardIndex, engine.devicePrepCode};
    if (isImageSuitable(image, device, engine.deviceIdentValid))
        return true;
    showVerdict(scratchText("%s - Preparation %x", boardNameOf(image.boardIndex), image.prepCode),
                colourRed, false);
    // A negative panel index is skipped.
    if (engine.panelDevice >= 0)
        statusBar.setPanelText(engine.panelDevice, "Warning!!");
    if (engine.panelInfo >= 0)
        statusBar.setPanelText(engine.panelInfo, "not suitable apparatus");
    setRunOutcome(RunOutcome::unsuitableImage);
    return false;
}

// False when the user stopped during the wait for the reply.
bool enterProgrammingIfServed(StatusBarControl& statusBar) {
    // Only a stop during the reply wait ends the run; a NAK or no reply lets programming go on.
    if (!engine.deviceIdentValid || engine.BiosVersion < firstEnterProgrammingVersion)
        return true;
    statusBar.setPanelText(engine.panelStatus, "Entry in PrgMode");
    return enterProgramming() != replyStopped;
}

void showSuccess(StatusBarControl& statusBar) {
    // Only edition A passes the success flag on through showVerdict; every edition leaves the busy
    // state afterwards.
    switch (activeEdition()) {
    case EditionWindow::C:
        showNote("Successfully updated", colourGreen);
        break;
    case EditionWindow::B:
        statusBar.setPanelText(engine.panelStatus, "Program OK");
        break;
    case EditionWindow::A:
        showVerdict(" Program Ok ", colourGreen, true);
        break;
    }
    leaveBusy();
    setRunOutcome(RunOutcome::success);
}

} // namespace

std::int8_t PrgMode(ProgressControl& progress, StatusBarControl& statusBar) {
    RunGeometry geometry;
    progress.setPosition(0);
    progress.setSmooth(false);

    if (engine.BiosVersion >= firstRefusedVersion) {
        showBiosLine();
        reportFailure(resultBootloaderTooNew);
        return 0;
    }
    if (deviceSendsRecord() && !waitForRecord()) {
        reportFailure(resultStopped);
        return 0;
    }
    // An unidentified device is looked up under noIdentBoardIndex.
    if (!engine.deviceIdentValid)
        engine.deviceBoardIndex = noIdentBoardIndex;
    const std::int32_t column =
        selectImage(engine.DeviceCode, engine.deviceBoardIndex, selectedImage);

    // When runFollowUp returns false, the already written device falls through and is programmed
    // again.
    if (engine.chainMode && isImagePending(column) == imageDone && runFollowUp(column))
        return 1;

    // applyDeviceStep fills geometry, whose sendLength is shown below and used by transferImage.
    if (!applyDeviceStep(statusBar, geometry))
        return 0;
    readImageIdentification(selectedImage, engine.DeviceCode, engine.scrambleEnabled);
    takeKeepRange();
    // Only the low byte of imagePlain decides the tint.
    markPlainImage((selectedImage.imagePlain & 0xFF) != 0);
    showBiosLine();
    if (!checkSuitability(statusBar))
        return 0;
    // For example, 4096 program bytes at 2 bytes per address show "Loaded 2048 bytes (0000 to …)",
    // with the end taken from sendLength divided the same way.
    if (activeEdition() == EditionWindow::A)
        statusBar.setPanelText(
            engine.panelInfo, scratchText("Loaded %d bytes (%04X to %04X)",
                                          selectedImage.imageProgramLength / engine.bytesPerAddress,
                                          0, geometry.sendLength / engine.bytesPerAddress));
    if (!enterProgrammingIfServed(statusBar)) {
        reportFailure(resultStopped);
        return 0;
    }
    showNote(" Programming... ", colourBtnFace);
    {
        const WriteSpan writing;
        if (transferImage(progress, statusBar, geometry) != resultOk)
            return 0;
        progress.setPosition(0);
        showSuccess(statusBar);
    }
    markImageDone(column, engine.pendingImageCount);
    // Outside chain mode a success also returns 0, the same as a failure; lastRunOutcome tells
    // them apart.
    if (!engine.chainMode)
        return 0;
    if (column == settlingColumn) {
        pumpDelay(lastColumnSettleMs);
        drainReceive();
    }
    return engine.pendingImageCount;
}

} // namespace kv
