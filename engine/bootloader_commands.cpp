/*
 * Sends bootloader traffic on engine.portIndex. sendBlock appends a checksum and resends the same
 * frame on 'N'. enterProgramming sends one command byte and returns whatever waitReply gives. The
 * follow-up functions send prebuilt frames, the phrase frame built from the build's phrase, and
 * wait for nothing.
 */
#include "engine/bootloader_commands.h"

#include "engine/frames.h"
#include "engine/outcome_report.h"
#include "engine/receive_path.h"
#include "serial/port_driver.h"

namespace kv {
namespace {

// The phrase the programmed application firmware expects; a build setting.
constexpr std::string_view buildFollowUpPhrase = KESTROVAN_FOLLOWUP_PHRASE;
// The build fails unless the configured phrase has exactly followUpPhraseLength characters.
static_assert(buildFollowUpPhrase.size() == followUpPhraseLength,
              "the follow-up phrase must be 15 characters");

// Called before every send, so an 'K' or 'N' from earlier traffic is not taken as this send's
// reply.
void clearReplyFlags() {
    engine.ackSeen = 0;
    engine.nakSeen = 0;
}

} // namespace

std::int16_t sendBlock(std::array<std::uint8_t, txFrameSize>& frame, std::size_t length) {
    // frame must have room at index length. The checksum is computed once, since every resend
    // repeats the same bytes.
    frame[length] = bootloaderChecksum(frame.data(), length);
    for (int attempt = 0;; ++attempt) {
        clearReplyFlags();
        portSend(engine.portIndex, frame.data(), length + 1);
        switch (waitReply(frameReplyWaitMs)) {
        case replyStopped:
            return resultStopped;
        case replyAck:
            return resultOk;
        case replyNak:
            break;
        default:
            return resultNoReply;
        }
        // Shown after every 'N', including the last one before giving up.
        showResendOnEditionA(attempt);
        // With 'N' on every try, attempts 0 to 3 resend; after attempt 4, attempt + 1 reaches 5
        // and the frame counts as rejected, making five sends in all.
        if (attempt + 1 >= maxSendsPerFrame)
            return resultChecksumRejected;
    }
}

std::int16_t enterProgramming() {
    clearReplyFlags();
    const std::uint8_t command = enterProgrammingByte;
    portSend(engine.portIndex, &command, 1);
    return waitReply(frameReplyWaitMs);
}

std::string_view followUpPhrase() {
    return buildFollowUpPhrase;
}

void sendFollowUpPhrase() {
    const auto frame = buildFollowUpPhraseFrame(followUpPhrase());
    portSend(engine.portIndex, frame.data(), frame.size());
}

void sendFollowUpCommand() {
    const auto frame = buildFollowUpCommandFrame();
    portSend(engine.portIndex, frame.data(), frame.size());
}

} // namespace kv
