/*
 * Tests the receive path built around the shared engine state: parseByte turns reply bytes into a
 * committed identification or record, pumpDelay pauses in steps with a message hook after each,
 * and parseReceived, waitReply, drainReceive and drainUntilEmpty read from a pseudo-terminal
 * opened as the engine's port. The engine, the message hook, the wait mode and the step length are
 * process-wide, so each test resets the engine first and puts back the hook, waking mode and step
 * 0 when it changed them.
 */
#include "engine/engine_state.h"
#include "engine/receive_path.h"
#include "platform/pending_messages.h"
#include "serial/port_driver.h"
#include "tests/support/pty_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

void parseAll(const Bytes& bytes) {
    for (const auto b : bytes)
        parseByte(b);
}

struct Identification {
    std::uint8_t code, version, board, prep, identValid, ack;
};

struct ParserCase {
    const char* name;
    std::vector<Bytes> reads;
    Identification expected;
};

class ParserTest : public ::testing::TestWithParam<ParserCase> {
  protected:
    void SetUp() override { resetEngineState(); }
};

// The parser keeps its state between reads, so a reply may be split at any byte.
TEST_P(ParserTest, CommitsTheIdentificationOnK) {
    for (const auto& read : GetParam().reads)
        parseAll(read);
    const auto& e = GetParam().expected;
    EXPECT_EQ(engine.DeviceCode, e.code);
    EXPECT_EQ(engine.BiosVersion, e.version);
    EXPECT_EQ(engine.deviceBoardIndex, e.board);
    EXPECT_EQ(engine.devicePrepCode, e.prep);
    EXPECT_EQ(engine.deviceIdentValid, e.identValid);
    EXPECT_EQ(engine.ackSeen, e.ack);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ParserTest,
    ::testing::Values(
        ParserCase{"BasicIdentification", {{0x2A, 'K'}}, {0x2A, 0, 0, 0, 0, 1}},
        ParserCase{"ExtendedSplitOverThreeReads",
                   {{'V', 0x09}, {0x2A, 0x05}, {0x03, 'K'}},
                   {0x2A, 9, 5, 3, 1, 1}},
        ParserCase{"VThenKCommitsVersionOne", {{0x2A, 'K'}, {'V', 'K'}}, {0x2A, 1, 0, 0, 1, 1}},
        ParserCase{"KInsideIdentificationIsAReply",
                   {{0x33, 'K'}, {'V', 0x09, 'K'}},
                   {0x33, 9, 0, 0, 1, 1}},
        ParserCase{"NakAloneSetsNoAck", {{'N'}}, {0, 0, 0, 0, 0, 0}},
        ParserCase{"LoneByteAfterIdentificationRestartsBasic",
                   {{'V', 5, 0x2A, 1, 2}, {0x60, 'K'}},
                   {0x60, 0, 1, 2, 0, 1}}),
    [](const ::testing::TestParamInfo<ParserCase>& c) { return std::string(c.param.name); });

TEST(RecordParser, StoresTextAndKeepRangeAndDropsTheRest) {
    resetEngineState();
    parseAll({'V', 9, 0x2A, 1, 1, 'K'});
    engine.ackSeen = 0;
    // The record announces 30 bytes after the byte 0xEE: 24 text bytes, four keep-range bytes, and
    // a 'K' and 'N' that, lying inside the count, are data rather than replies.
    Bytes record = {'R', 30, 0xEE};
    for (int i = 0; i < 24; ++i)
        record.push_back(static_cast<std::uint8_t>('a' + i));
    const Bytes tail = {0x00, 0x10, 0x00, 0x04, 'K', 'N'};
    record.insert(record.end(), tail.begin(), tail.end());
    // Only this 'K', after the count is used up, ends the record; it completes it without setting
    // ackSeen and returns the parser to reply bytes.
    record.push_back('K');
    parseAll(record);
    EXPECT_EQ(std::string(engine.idText.data()), "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(engine.recordKeepStart[0], 0x00);
    EXPECT_EQ(engine.recordKeepStart[1], 0x10);
    EXPECT_EQ(engine.recordKeepLength[0], 0x00);
    EXPECT_EQ(engine.recordKeepLength[1], 0x04);
    EXPECT_EQ(engine.idRecordComplete, 1);
    EXPECT_EQ(engine.ackSeen, 0);
    EXPECT_EQ(engine.nakSeen, 0);
    EXPECT_EQ(engine.rxState, rxReplyBytes);
}

TEST(RecordParser, ShortRecordStoresOnlyWhatWasAnnounced) {
    resetEngineState();
    parseAll({'V', 8, 0x2A, 1, 1, 'K'});
    // Version 8 is the lowest shown to start a record; a length of 3 stores three text bytes and
    // leaves the keep range 0.
    parseAll({'R', 3, 0x00, 'a', 'b', 'c', 'K'});
    EXPECT_EQ(std::string(engine.idText.data()), "abc");
    EXPECT_EQ(engine.recordKeepStart[0], 0);
    EXPECT_EQ(engine.idRecordComplete, 1);
}

TEST(RecordParser, BytesAfterTheRecordBeforeItsKAreDropped) {
    resetEngineState();
    parseAll({'V', 31, 0x2A, 1, 1, 'K'});
    // After the one announced byte, 'V', 'N' and 'Z' are dropped while the parser waits in record
    // bytes for its 'K'; the 'N' sets no nak.
    parseAll({'R', 1, 0x00, 'x', 'V', 'N', 'Z'});
    EXPECT_EQ(engine.rxState, rxRecordBytes);
    EXPECT_EQ(engine.nakSeen, 0);
    parseAll({'K'});
    EXPECT_EQ(engine.idRecordComplete, 1);
}

TEST(RecordParser, RecordIsIdentificationDataOutsideVersionsEightToThirtyOne) {
    for (const std::uint8_t version : {std::uint8_t{5}, std::uint8_t{7}, std::uint8_t{32}}) {
        resetEngineState();
        parseAll({'V', version, 0x2A, 1, 1, 'K'});
        // Here 'R' does not start a record: the parser stays in reply bytes with a pending code of
        // 0x00 and no valid identification.
        parseAll({'R', 0x1E, 0x00});
        EXPECT_EQ(engine.rxState, rxReplyBytes) << int(version);
        EXPECT_EQ(engine.pendingDeviceCode, 0x00) << int(version);
        EXPECT_EQ(engine.deviceIdentValid, 0) << int(version);
    }
}

TEST(RecordParser, LongestRecordNeverOverflowsItsFields) {
    resetEngineState();
    parseAll({'V', 9, 0x2A, 1, 1, 'K'});
    // 255 announced bytes of 'A' would overrun both fields: the text stops at 24 characters and
    // the index-2 keep entries stay 0.
    Bytes record = {'R', 255, 0x00};
    record.insert(record.end(), 255, 0x41);
    record.push_back('K');
    parseAll(record);
    EXPECT_EQ(std::string(engine.idText.data()).size(), 24u);
    EXPECT_EQ(engine.recordKeepStart[2], 0);
    EXPECT_EQ(engine.recordKeepLength[2], 0);
    EXPECT_EQ(engine.idRecordComplete, 1);
}

TEST(PumpDelay, StepsInFiveMillisecondRoundsWithMessagesAfterEach) {
    static int pumped = 0;
    platform::setPendingMessagesHook([] { ++pumped; });
    // Steps are 5 ms and a partial step counts whole, so 7 ms is two steps and 20 ms four; zero or
    // negative pauses make no step and call the hook not at all.
    const std::pair<int, int> cases[] = {{0, 0}, {-3, 0}, {5, 1}, {7, 2}, {20, 4}};
    for (const auto& [ms, steps] : cases) {
        pumped = 0;
        pumpDelay(ms);
        EXPECT_EQ(pumped, steps) << ms;
    }
    platform::setPendingMessagesHook(nullptr);
}

// A front-end without a window takes longer steps: fewer visits, the pause as long.
TEST(PumpDelay, LongerStepsKeepThePauseWholeWithAVisitAfterEach) {
    static int pumped = 0;
    platform::setPendingMessagesHook([] { ++pumped; });
    setWaitStepMs(100);
    // With 100 ms steps, 5 and 7 ms still take one step and 250 ms three, and each pause lasts at
    // least as long as asked.
    const std::pair<int, int> cases[] = {{5, 1}, {7, 1}, {100, 1}, {250, 3}};
    for (const auto& [ms, steps] : cases) {
        pumped = 0;
        const auto start = std::chrono::steady_clock::now();
        pumpDelay(ms);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ms));
        EXPECT_EQ(pumped, steps) << ms;
    }
    setWaitStepMs(0);
    platform::setPendingMessagesHook(nullptr);
}

class ReceivePortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEngineState();
        engine.portIndex = static_cast<std::int16_t>(pty.portIndex());
        ASSERT_NE(portOpen(pty.portIndex(), 115200, 0, 2, 8, false, 0), nullptr);
    }
    void TearDown() override {
        platform::setPendingMessagesHook(nullptr);
        resetPortTable();
    }

    test::PtyPort pty{3};
};

TEST_F(ReceivePortTest, ReplySplitOverReadsIsAssembled) {
    for (const Bytes& part : {Bytes{'V', 0x09}, Bytes{0x2A}, Bytes{0x05, 0x03}, Bytes{'K'}}) {
        pty.write(part);
        // parseReceived returns 0 while nothing has arrived, so each part is parsed before the
        // next is written.
        while (parseReceived() == 0) {
        }
    }
    EXPECT_EQ(engine.BiosVersion, 9);
    EXPECT_EQ(engine.DeviceCode, 0x2A);
    EXPECT_EQ(engine.deviceBoardIndex, 5);
    EXPECT_EQ(engine.devicePrepCode, 3);
    EXPECT_EQ(engine.ackSeen, 1);
}

TEST_F(ReceivePortTest, WaitReplyReportsAckAndLeavesNakSet) {
    pty.write({'N', 'K'});
    // The ack is reported and consumed first; the nak stays set for a later wait.
    EXPECT_EQ(waitReply(2000), replyAck);
    EXPECT_EQ(engine.ackSeen, 0);
    EXPECT_EQ(engine.nakSeen, 1);
}

TEST_F(ReceivePortTest, WaitReplyReportsNak) {
    pty.write({'N'});
    EXPECT_EQ(waitReply(2000), replyNak);
    EXPECT_EQ(engine.nakSeen, 0);
}

TEST_F(ReceivePortTest, StopWinsOverAReplyInTheSameRound) {
    pty.write({'K'});
    engine.abortRequested = 1;
    // The stop request is answered and cleared first; the 'K' is parsed in that round, so ackSeen
    // is set but not consumed.
    EXPECT_EQ(waitReply(100), replyStopped);
    EXPECT_EQ(engine.abortRequested, 0);
    EXPECT_EQ(engine.ackSeen, 1);
}

TEST_F(ReceivePortTest, SleepingWaitRunsOutExactlyItsRounds) {
    setWaitMode(WaitMode::sleeping);
    EXPECT_EQ(waitReply(100), replyNone);
    // 100 ms in 5 ms rounds is 20 rounds, and waitRound ends at 20 when none brings a reply.
    EXPECT_EQ(engine.waitRound, 20);
    setWaitMode(WaitMode::waking);
}

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds timeOf(const std::function<void()>& action) {
    const auto start = Clock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

class WaitModeTest : public ReceivePortTest, public ::testing::WithParamInterface<WaitMode> {
  protected:
    void SetUp() override {
        ReceivePortTest::SetUp();
        setWaitMode(GetParam());
    }
    void TearDown() override {
        setWaitMode(WaitMode::waking);
        ReceivePortTest::TearDown();
    }
};

TEST_P(WaitModeTest, ReplyWaitingIsTakenInTheFirstRound) {
    pty.write({'K'});
    EXPECT_EQ(waitReply(2000), replyAck);
    EXPECT_EQ(engine.waitRound, 0);
}

TEST_P(WaitModeTest, TimeOutsKeepTheirFullLength) {
    for (const int ms : {100, 2000}) {
        const auto took = timeOf([&] { EXPECT_EQ(waitReply(ms), replyNone); });
        EXPECT_GE(took.count(), ms);
    }
}

TEST_P(WaitModeTest, TricklingBytesDoNotShortenTheWait) {
    std::atomic<bool> done{false};
    // Bytes that are neither ack nor nak arrive every millisecond; done is atomic because this
    // thread reads it while the test thread sets it.
    std::thread trickle([&] {
        while (!done) {
            pty.write({0x30});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto took = timeOf([] { EXPECT_EQ(waitReply(100), replyNone); });
    done = true;
    trickle.join();
    EXPECT_GE(took.count(), 100);
}

TEST_P(WaitModeTest, PausesKeepTheirLengthWithInputWaiting) {
    pty.write({'K'});
    const auto took = timeOf([] { pumpDelay(100); });
    EXPECT_GE(took.count(), 100);
    // pumpDelay only pauses and parses nothing, so the waiting 'K' leaves ackSeen 0.
    EXPECT_EQ(engine.ackSeen, 0);
}

TEST_P(WaitModeTest, WindowHandlesItsMessagesInEveryRound) {
    static int pumped = 0;
    pumped = 0;
    platform::setPendingMessagesHook([] { ++pumped; });
    pty.write({'N'});
    EXPECT_EQ(waitReply(100), replyNak);
    EXPECT_EQ(pumped, 1);
}

// A long step is no longer wait: the reply ends the step it arrives in.
TEST_F(ReceivePortTest, ReplyEndsALongStepAsItArrives) {
    setWaitStepMs(1000);
    std::thread device([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        pty.write({'K'});
    });
    // With 1000 ms steps a 'K' written after about 30 ms still ends the wait in round 0, well
    // within that first step.
    const auto took = timeOf([] { EXPECT_EQ(waitReply(2000), replyAck); });
    device.join();
    setWaitStepMs(0);
    EXPECT_EQ(engine.waitRound, 0);
    EXPECT_LT(took.count(), 1000);
}

INSTANTIATE_TEST_SUITE_P(BothModes, WaitModeTest,
                         ::testing::Values(WaitMode::waking, WaitMode::sleeping),
                         [](const ::testing::TestParamInfo<WaitMode>& c) {
                             return c.param == WaitMode::waking ? "Waking" : "Sleeping";
                         });

TEST(WaitWithoutPort, StillSleepsItsRounds) {
    resetEngineState();
    // No port is open at index 41, yet the wait still sleeps its 100 ms as 20 rounds with a hook
    // call after each.
    engine.portIndex = 41;
    static int pumped = 0;
    pumped = 0;
    platform::setPendingMessagesHook([] { ++pumped; });
    const auto took = timeOf([] { EXPECT_EQ(waitReply(100), replyNone); });
    platform::setPendingMessagesHook(nullptr);
    EXPECT_EQ(pumped, 20);
    EXPECT_GE(took.count(), 100);
}

TEST_F(ReceivePortTest, WaitShorterThanOneStepReadsNothing) {
    pty.write({'K'});
    // 4 ms is less than one 5 ms round, so the port is never read; drainReceive then still finds
    // the 'K' and returns 1.
    EXPECT_EQ(waitReply(4), replyNone);
    EXPECT_EQ(engine.ackSeen, 0);
    EXPECT_EQ(drainReceive(), 1);
}

TEST_F(ReceivePortTest, DrainUntilEmptyDropsEverythingWaiting) {
    pty.write(Bytes(5000, 'K'));
    // Waits until the first of the 5000 bytes can be read; drainUntilEmpty then discards the rest
    // unparsed, so no ack is set and nothing remains.
    while (drainReceive() == 0) {
    }
    drainUntilEmpty();
    EXPECT_EQ(engine.ackSeen, 0);
    EXPECT_EQ(drainReceive(), 0);
}

TEST(ReceiveWithoutPort, EveryRoutineReturnsAtOnce) {
    resetEngineState();
    engine.portIndex = 40;
    EXPECT_EQ(parseReceived(), 0);
    EXPECT_EQ(drainReceive(), 0);
    drainUntilEmpty();
    EXPECT_EQ(waitReply(10), replyNone);
}

TEST(ClearIdentity, ClearsOnlyTheCommittedFields) {
    resetEngineState();
    parseAll({'V', 9, 0x2A, 5, 3, 'K', 'V', 7});
    // After 'V', 7 a second identification is in progress; clearIdentity zeros the four committed
    // fields but leaves the pending version, the byte index and the validity flag.
    clearIdentity();
    EXPECT_EQ(engine.DeviceCode, 0);
    EXPECT_EQ(engine.BiosVersion, 0);
    EXPECT_EQ(engine.deviceBoardIndex, 0);
    EXPECT_EQ(engine.devicePrepCode, 0);
    EXPECT_EQ(engine.pendingBiosVersion, 7);
    EXPECT_EQ(engine.idByteIndex, 1);
    EXPECT_EQ(engine.deviceIdentValid, 1);
}

} // namespace
} // namespace kv
