// sendBlock's resend rule and results, and the one-byte and follow-up commands, with a
// scripted device on a real pseudo-terminal.
#include "engine/bootloader_commands.h"
#include "engine/device_search.h"
#include "engine/outcome_report.h"
#include "serial/port_driver.h"
#include "tests/engine/engine_harness.h"
#include "tests/engine/scripted_peer.h"

namespace kv::test {
namespace {

using Frame = std::vector<std::uint8_t>;
// The five EEPROM bytes from the frame tests plus their checksum: 0x40 + 0x2C + 0xAB + 0x01 =
// 0x118, and 0x100 - 0x18 = 0xE8.
const Frame eepromFrame{0x40, 0x2C, 0xAB, 0x01, 0x00, 0xE8};

class SendBlock : public EngineTest {
  protected:
    // Every frame is taken as frameLength bytes long. txFrame is filled with 0xFF before the body
    // is copied, so bytes past the body have a known value.
    void openWith(std::function<std::string(std::size_t)> reply,
                  std::size_t frameLength = eepromFrame.size()) {
        peer = std::make_unique<ScriptedPeer>(
            port, [frameLength](const Frame&, std::size_t) { return frameLength; },
            std::move(reply));
        usePort(port.comNumber());
        ensurePortOpen();
        ASSERT_EQ(portCheck(engine.portIndex), 0);
        // Polling the peer from inside the engine's waits lets its replies arrive while sendBlock
        // is still waiting for them.
        onPendingMessages([this] { peer->poll(); });
        engine.txFrame.fill(0xFF);
        const Frame body{0x40, 0x2C, 0xAB, 0x01, 0x00};
        std::copy(body.begin(), body.end(), engine.txFrame.begin());
    }

    PtyPort port{7};
    std::unique_ptr<ScriptedPeer> peer;
    RecordingView viewA{EditionWindow::A};
};

// Each "N" causes a resend and a "Resend n" on panel 1, counting from 0. After the fifth
// rejection, the retry limit of 5 ends the call with resultChecksumRejected.
TEST_F(SendBlock, FiveRejectionsSendFiveIdenticalFrames) {
    openWith([](std::size_t) { return "N"; });
    EXPECT_EQ(sendBlock(engine.txFrame, 5), resultChecksumRejected);
    EXPECT_EQ(peer->frames(), std::vector<Frame>(5, eepromFrame));
    EXPECT_EQ(viewA.bar.history(1), (std::vector<std::string>{"Resend 0", "Resend 1", "Resend 2",
                                                              "Resend 3", "Resend 4"}));
    EXPECT_EQ(viewA.bar.repaints, 5);
    EXPECT_TRUE(viewA.calls.empty()) << "sendBlock shows no verdict itself";
}

TEST_F(SendBlock, RejectedThenAccepted) {
    openWith([](std::size_t n) { return n == 0 ? "N" : "K"; });
    EXPECT_EQ(sendBlock(engine.txFrame, 5), resultOk);
    EXPECT_EQ(peer->frames(), std::vector<Frame>(2, eepromFrame));
    EXPECT_EQ(viewA.bar.text(1), "Resend 0");
}

// When one read holds both bytes, the 'K' is taken as acceptance, so nothing is resent and nothing
// is written to the bar.
TEST_F(SendBlock, AckWinsOverNakInTheSameRead) {
    openWith([](std::size_t) { return "KN"; });
    EXPECT_EQ(sendBlock(engine.txFrame, 5), resultOk);
    EXPECT_EQ(peer->frames().size(), 1u);
    EXPECT_TRUE(viewA.bar.writes.empty());
}

// No reply ends the call with resultNoReply after one frame. Polling again shows that no second
// copy went out.
TEST_F(SendBlock, SilenceIsNotResent) {
    openWith([](std::size_t) { return ""; });
    EXPECT_EQ(sendBlock(engine.txFrame, 5), resultNoReply);
    peer->poll();
    EXPECT_EQ(peer->received, eepromFrame);
}

// Stop is pressed once the first frame has been seen. sendBlock returns resultStopped and clears
// abortRequested itself.
TEST_F(SendBlock, StopDuringTheWait) {
    openWith([](std::size_t) { return ""; });
    onPendingMessages([this] {
        peer->poll();
        if (!peer->frameStarts.empty())
            engine.abortRequested = 1;
    });
    EXPECT_EQ(sendBlock(engine.txFrame, 5), resultStopped);
    EXPECT_EQ(engine.abortRequested, 0);
    EXPECT_EQ(peer->frames().size(), 1u);
}

// With length 2, the checksum lands at txFrame[2]: 0x01 + 0xFE = 0xFF, so 0x01 completes the sum.
TEST_F(SendBlock, ChecksumGoesBehindTheFrame) {
    openWith([](std::size_t) { return "K"; }, 3);
    engine.txFrame[0] = 0x01;
    engine.txFrame[1] = 0xFE;
    EXPECT_EQ(sendBlock(engine.txFrame, 2), resultOk);
    EXPECT_EQ(peer->frames(), std::vector<Frame>{(Frame{0x01, 0xFE, 0x01})});
    EXPECT_EQ(engine.txFrame[2], 0x01);
}

// Only the first single-byte frame (0xCC) is answered with 'K', so enterProgramming returns 1. The
// follow-up command and phrase frames get no reply.
TEST_F(SendBlock, EnterProgrammingAndFollowUps) {
    openWith([](std::size_t n) { return n == 0 ? "K" : ""; }, 1);
    EXPECT_EQ(enterProgramming(), 1);
    sendFollowUpCommand();
    sendFollowUpPhrase();
    const std::string phrase(followUpPhrase());
    ASSERT_EQ(phrase.size(), 15u);
    Frame expected{0xCC, 0x04, 0x00, 0x00, 0x04, 0x00, 0x0F};
    expected.insert(expected.end(), phrase.begin(), phrase.end());
    // The sum starts at 0x0F for the length byte, since the leading 0x00 adds nothing.
    unsigned sum = 0x0F;
    for (char c : phrase)
        sum += static_cast<std::uint8_t>(c);
    expected.push_back(static_cast<std::uint8_t>(sum >> 8));
    expected.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    // The peer holds what it drained during enterProgramming's wait, taken here to be one byte.
    // The rest of the expected bytes are read straight from the port.
    const Frame got = port.read(expected.size() - 1);
    Frame all = peer->received;
    all.insert(all.end(), got.begin(), got.end());
    EXPECT_EQ(all, expected);
}

} // namespace
} // namespace kv::test
