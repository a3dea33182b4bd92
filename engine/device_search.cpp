/*
 * Opens the engine's serial line and looks for the device. It sends a one-byte poll up to
 * searchPollCount times, each only once the line has drained quiet, until a reply of replyAck or
 * above arrives, a stop is requested or the link is lost. The poll byte depends on the active
 * edition and the search variant, and progress and status text follow the edition's look. Outcomes
 * are recorded with setRunOutcome. Only the unusable-port and not-found returns call leaveBusy;
 * the found and stopped returns leave the busy state as it is.
 */
#include "engine/device_search.h"

#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "engine/receive_path.h"
#include "engine/scratch_text.h"
#include "serial/port_driver.h"

#include <cerrno>

namespace kv {
namespace {

// The engine's line: no parity, two stop bits, 8 data bits, no direction control.
constexpr std::uint8_t lineParityNone = 0;
constexpr std::uint8_t lineTwoStopBits = 2;
constexpr std::uint8_t lineByteSize = 8;
// Passed to setModemLines after every open of the line.
constexpr int clearModemLines = 1;

constexpr std::uint8_t pollDefault = 0xC2;
constexpr std::uint8_t pollVariant1 = 0xC6;
constexpr std::uint8_t pollVariant2 = 0xC5;
// Edition B and variant 2 send the same byte.
constexpr std::uint8_t pollEditionB = 0xC5;

constexpr std::string_view textInvalidPort = "Invalid Port Com";
constexpr std::string_view textSearchDevice = "Search Device";
constexpr std::string_view textNotFound = "Device not Found";

// Run before the first poll, so parsing starts from a clean state rather than a fragment of
// earlier traffic.
void resetReceiveState() {
    engine.rxState = rxReplyBytes;
    engine.idText[0] = '\0';
    engine.recordKeepStart.fill(0);
    engine.recordKeepLength.fill(0);
    engine.keepStart = 0;
    engine.keepLength = 0;
    clearIdentity();
}

// The bar counts down: attempt 0 sets searchPollCount and the last attempt sets 1. Edition A shows
// "Try 0", "Try 1" and so on instead.
void showTry(int attempt, ProgressControl& progress, StatusBarControl& statusBar) {
    switch (activeEdition()) {
    case EditionWindow::C:
        showNote(textSearchDevice, colourBlack);
        progress.setPosition(searchPollCount - attempt);
        break;
    case EditionWindow::B:
        progress.setPosition(searchPollCount - attempt);
        statusBar.setPanelText(engine.panelStatus, textSearchDevice);
        break;
    case EditionWindow::A:
        statusBar.setPanelText(engine.panelStatus, scratchText("Try %d", attempt));
        break;
    }
}

} // namespace

// Edition B takes precedence over any search variant.
std::uint8_t searchCommand() {
    if (activeEdition() == EditionWindow::B)
        return pollEditionB;
    switch (engine.searchVariant) {
    case 1:
        return pollVariant1;
    case 2:
        return pollVariant2;
    default:
        return pollDefault;
    }
}

void ensurePortOpen() {
    // searchDevice sets openPortIndex to -1 first, so each search reopens the line even on the
    // same port.
    if (engine.portIndex == engine.openPortIndex)
        return;
    engine.openPortIndex = engine.portIndex;
    // A port the user has moved away from is released rather than held until exit.
    if (engine.heldPortIndex >= 0 && engine.heldPortIndex != engine.portIndex)
        portClose(engine.heldPortIndex);
    engine.heldPortIndex = engine.portIndex;
    // On failure openPortIndex stays set, so later calls for the same port do not retry until the
    // next search resets it.
    if (!openEngineLine()) {
        showVerdict(textInvalidPort, colourRed, false);
        setRunOutcome(RunOutcome::invalidPort);
    }
}

bool openEngineLine() {
    // Closing first means a port that is already open is reopened with the engine's settings.
    // Success is judged only by portCheck.
    portClose(engine.portIndex);
    portOpen(engine.portIndex, static_cast<std::uint32_t>(engine.baudRate), lineParityNone,
             lineTwoStopBits, lineByteSize, false, 0);
    setModemLines(engine.portIndex, clearModemLines);
    return portCheck(engine.portIndex) >= 0;
}

bool meansPortVanished(int osError) {
    return osError == ENOENT || meansDeviceGone(osError);
}

// If the line does not go quiet, nothing is sent and a default PollStep comes back. Otherwise
// txFrame[0], the poll byte set by searchDevice, is sent after the reply flags are cleared.
PollStep pollOnce() {
    const bool quiet = drainUntilEmpty();
    clearIdentity();
    if (!quiet)
        return {};
    engine.ackSeen = 0;
    engine.nakSeen = 0;
    portSend(engine.portIndex, engine.txFrame.data(), 1);
    return {true, waitReply(searchPollWaitMs)};
}

std::int16_t searchDevice(ProgressControl& progress, StatusBarControl& statusBar) {
    setRunOutcome(RunOutcome::none);
    engine.openPortIndex = -1;
    engine.linkLost = 0;
    hideEditionAVerdict();
    progress.setPosition(0);
    progress.setBytesPerStep(0);
    progress.setSmooth(true);
    ensurePortOpen();
    showPortPanel(statusBar);
    enterBusy();
    // The port can still be unusable after ensurePortOpen has reported it; busy is released before
    // returning.
    if (portCheck(engine.portIndex) < 0) {
        leaveBusy();
        return searchPortUnusable;
    }
    resetReceiveState();
    startWatchingLine();
    engine.txFrame[0] = searchCommand();
    progress.setState(ProgressState::paused);
    progress.setMaximum(searchPollCount);

    bool found = false;
    // Polls that were not sent still use up an attempt, and a lost link ends the loop before the
    // next poll.
    for (int attempt = 0; attempt < searchPollCount && !found && !engine.linkLost; ++attempt) {
        showTry(attempt, progress, statusBar);
        const PollStep poll = pollOnce();
        if (!poll.sent) {
            // A stop is noticed here only on a round where nothing was sent; otherwise it arrives
            // as the reply.
            if (engine.abortRequested) {
                engine.abortRequested = 0;
                reportFailure(replyStopped);
                progress.setPosition(0);
                return searchStopped;
            }
            continue;
        }
        // A reply at or below replyStopped ends the search as stopped; one above it but below
        // replyAck, such as no reply, moves on to the next attempt.
        if (poll.reply <= replyStopped) {
            reportFailure(poll.reply);
            progress.setPosition(0);
            return searchStopped;
        }
        found = poll.reply >= replyAck;
    }
    progress.setState(ProgressState::normal);
    progress.setPosition(0);
    if (!found) {
        statusBar.setPanelText(engine.panelStatus, textNotFound);
        setRunOutcome(RunOutcome::noDevice);
        leaveBusy();
        return searchNotFound;
    }
    return searchFound;
}

} // namespace kv
