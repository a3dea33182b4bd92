// Updates that do not succeed: the verdicts, texts and results, and that nothing is
// written where the run stopped early.
#include "engine/outcome_report.h"
#include "payload/catalogue_slots.h"
#include "payload/payload_catalogue.h"
#include "serial/port_driver.h"
#include "tests/engine/end_to_end_harness.h"
#include "tests/engine/scripted_peer.h"

#include <map>

namespace kv::test {
namespace {

using Failure = EndToEnd;

// Checks the four view fields a failed run must leave: the given text, the red colour, success
// false and busy cleared, so the window is let go even though the run failed.
void expectRedVerdict(const RecordingView& view, const std::string& text) {
    EXPECT_EQ(view.verdictText, text);
    EXPECT_EQ(view.verdictColour, colourRed);
    EXPECT_FALSE(view.verdictSuccess);
    EXPECT_FALSE(view.busy);
}

// The pseudo-terminal on COM9 never answers, so the search polls until it gives up: 100 polls of
// 0xC2, then one status line per try plus the closing one, 100 + 1 = 101 lines.
TEST_F(Failure, NoDeviceAfterOneHundredPolls) {
    RecordingView view(EditionWindow::A);
    PtyPort silentPort(simComNumber);
    usePort(simComNumber);
    EXPECT_EQ(searchDevice(progress, view.bar), searchNotFound);
    // Asking for 200 bytes within 200 ms, twice the expected count, lets any extra poll show up as
    // a longer result.
    const auto polls = silentPort.read(200, std::chrono::milliseconds(200));
    EXPECT_EQ(polls, Bytes(100, 0xC2));
    const auto status = view.bar.history(1);
    ASSERT_EQ(status.size(), 101u);
    EXPECT_EQ(status[0], "Try 0");
    EXPECT_EQ(status[99], "Try 99");
    EXPECT_EQ(status[100], "Device not Found");
    EXPECT_EQ(view.calls.back(), "leaveBusy");
    // A missing device is reported on the status bar only; no verdict is shown.
    EXPECT_EQ(view.verdictCount, 0);
    EXPECT_EQ(progress.state, ProgressState::normal);
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 0})) << "edition A never moves the bar";
    EXPECT_EQ(lastRunOutcome(), RunOutcome::noDevice);
}

// COM30 has no pseudo-terminal yet, so the search reports the port unusable: the verdict call
// comes before enterBusy, and the progress bar stays smooth at 0.
TEST_F(Failure, InvalidPort) {
    RecordingView view(EditionWindow::A);
    usePort(30);
    EXPECT_EQ(searchDevice(progress, view.bar), searchPortUnusable);
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"hideVerdict", "verdict:Invalid Port Com|0000ff|0",
                                        "enterBusy", "leaveBusy"}));
    EXPECT_EQ(view.bar.text(0), "COM30");
    EXPECT_TRUE(progress.smooth);
    EXPECT_EQ(progress.position, 0);
    EXPECT_EQ(lastRunOutcome(), RunOutcome::invalidPort);
    // Once the port exists, pressing again opens it and finds the device.
    PtyPort port(30);
    ScriptedPeer peer(
        port, [](const Bytes&, std::size_t) { return std::size_t{1}; },
        [](std::size_t) { return std::string("BK"); });
    // The peer is polled whenever the platform's pending-messages hook fires inside the engine's
    // waits, so it answers on the test's own thread.
    onPendingMessages([&peer] { peer.poll(); });
    EXPECT_EQ(searchDevice(progress, view.bar), searchFound);
    EXPECT_EQ(engine.DeviceCode, 0x42);
}

// Edition B's bar counts down once per poll, 100, 99, 98 for the three polls, then drops to 0 and
// is left paused by the stop.
TEST_F(Failure, StopDuringTheSearch) {
    RecordingView hiddenA(EditionWindow::A);
    RecordingView view(EditionWindow::B);
    PtyPort silentPort(simComNumber);
    usePort(simComNumber);
    ScriptedPeer peer(
        silentPort, [](const Bytes&, std::size_t) { return std::size_t{1}; },
        [](std::size_t n) {
            // n counts the polls from 0, so the abort is raised while answering the third; the
            // engine must see it before a fourth poll, which keeps frames() at 3.
            if (n == 2)
                engine.abortRequested = 1;
            return std::string();
        });
    onPendingMessages([&peer] { peer.poll(); });
    EXPECT_EQ(searchDevice(progress, view.bar), searchStopped);
    expectRedVerdict(view, " User Abort !! ");
    EXPECT_EQ(progress.state, ProgressState::paused);
    EXPECT_EQ(progress.position, 0);
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 100, 99, 98, 0}));
    EXPECT_EQ(peer.frames().size(), 3u) << "no poll after the stop";
    EXPECT_EQ(lastRunOutcome(), RunOutcome::userAbort);
}

// Once the device has counted four frames the abort is raised; the image must stay pending and the
// fix block at 0x7E40 unwritten.
TEST_F(Failure, StopDuringTheTransfer) {
    RecordingView view(EditionWindow::A);
    placeTestImage(0, 0, makeProgram(1000, 14, 2, 3), resetVector);
    startDevice(identityOf(0x42, 5));
    // The device counts a frame on its own thread, a moment after the engine sent it: a
    // loaded machine can let the count pass 4 between two looks.
    onPendingMessages([this] {
        if (device->status().framesReceived >= 4)
            engine.abortRequested = 1;
    });
    const Press result = press(view.bar);
    EXPECT_EQ(result.run, 0);
    expectRedVerdict(view, " User Abort !! ");
    // The bound of six leaves room for a frame already sent when the engine noticed the abort.
    EXPECT_LT(device->frameLog().size(), 6u);
    EXPECT_TRUE(writesAt(0x7E40).empty());
    EXPECT_EQ(isImagePending(0), imagePending);
    expectSafe();
}

// The device rejects the write at 0x40 five times; the fifth rejection ends the run with a
// checksum verdict and no frame for a later address.
TEST_F(Failure, FiveRejectionsOfOneFrame) {
    RecordingView view(EditionWindow::A);
    placeTestImage(0, 0, makeProgram(1000, 14, 2, 3), resetVector);
    sim::SimConfig config;
    config.script = {identityOf(0x42, 5)};
    config.faults.nak = {{sim::FrameKind::Write, 0x40, 5}};
    startDevice(std::move(config));
    const Press result = press(view.bar);
    EXPECT_EQ(result.run, 0);
    expectRedVerdict(view, " CHK Error !! ");
    const auto frames = writesAt(0x40);
    ASSERT_EQ(frames.size(), 5u);
    for (const auto& frame : frames)
        EXPECT_EQ(frame.reply, sim::FrameReply::Nak);
    EXPECT_EQ(device->frameLog().back().address, 0x40u) << "nothing after the fifth";
    // The status history ends with the last resend's line, not with a success line.
    EXPECT_EQ(view.bar.history(1).back(), "Resend 4");
    EXPECT_EQ(lastRunOutcome(), RunOutcome::checksumError);
    expectSafe();
}

// One silence case: the write address the device leaves unanswered, and whether the fix block at
// 0x7E40 is still expected to get exactly one write.
struct SilenceCase {
    std::uint32_t silentAddress;
    bool reachesFixBlock;
};

TEST_F(Failure, SilenceAtTheLastBlockOrAtAFullOne) {
    // 0x3C0 is the last block of the 1000-byte image (15 × 64 = 960 = 0x3C0, 40 bytes long); 0x40
    // is the second, a full block. Both must end in a single red "not Response" verdict with the
    // image still pending.
    for (const SilenceCase c : {SilenceCase{0x3C0, false}, SilenceCase{0x40, true}}) {
        SCOPED_TRACE(c.silentAddress);
        RecordingView view(EditionWindow::A);
        placeTestImage(0, 0, makeProgram(1000, 14, 2, 3), resetVector);
        sim::SimConfig config;
        config.script = {identityOf(0x42, 5)};
        config.faults.silent = {{sim::FrameKind::Write, c.silentAddress, 1}};
        startDevice(std::move(config));
        const Press result = press(view.bar);
        EXPECT_EQ(result.run, 0);
        expectRedVerdict(view, " not Response ");
        EXPECT_EQ(view.verdictCount, 1);
        EXPECT_EQ(writesAt(0x7E40).size(), c.reachesFixBlock ? 1u : 0u);
        EXPECT_EQ(isImagePending(0), imagePending) << "an unconfirmed run is not done";
        EXPECT_EQ(lastRunOutcome(), RunOutcome::noResponse);
        expectSafe();
        // The device and port table are dropped each pass so the next case starts a fresh device
        // on COM9.
        device.reset();
        resetPortTable();
    }
}

// One refusal: the identity, the column for the image (-1 places none), its size and the board and
// preparation bytes makeProgram writes into it, the verdict, panel texts by panel index, whether
// an identification line is shown, and the recorded outcome.
struct RefusalCase {
    const char* name;
    sim::Identity identity;
    int column;       // -1: no image
    std::size_t size; // image bytes
    std::uint8_t imageBoard, imagePrep;
    std::string verdict;
    std::map<int, std::string> panels;
    bool biosLine;
    RunOutcome outcome;
};

TEST_F(Failure, RefusedBeforeAnythingIsWritten) {
    std::vector<RefusalCase> cases{
        {"unknown code",
         identityOf(0x49, 5),
         -1,
         0,
         0,
         0,
         " Error !! ",
         {{2, "Unknow Device"}},
         false,
         RunOutcome::unknownDevice},
        {"no image",
         identityOf(0x44, 5),
         -1,
         0,
         0,
         0,
         " No Hex inside !! ",
         {{2, "Warning"}},
         true,
         RunOutcome::noImage},
        {"image too big",
         identityOf(0xFC, 9),
         6,
         0x14F02,
         2,
         3,
         " Hex too Big !! ",
         {{2, "Warning"}},
         true,
         RunOutcome::imageTooBig},
        {"bootloader 33",
         identityOf(0x42, 33),
         0,
         500,
         2,
         3,
         " Incompatible Bootloader !! ",
         {},
         true,
         RunOutcome::incompatibleBootloader},
        {"K80 with bootloader 4",
         identityOf(0x47, 4),
         8,
         500,
         2,
         3,
         " Incompatible Bootloader !! ",
         {},
         true,
         RunOutcome::incompatibleBootloader},
        {"unsuitable",
         identityOf(0x42, 5),
         0,
         500,
         5,
         7,
         "TLD_R01 - Preparation 7",
         {{2, "Warning!!"}, {3, "not suitable apparatus"}},
         true,
         RunOutcome::unsuitableImage},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view(EditionWindow::A);
        // Column 6 images carry their board and preparation bytes at offset 1024, the others at
        // 14; the too-big image is 0x14F02 = 85762 bytes.
        if (c.column >= 0)
            placeTestImage(
                0, c.column,
                makeProgram(c.size, c.column == 6 ? 1024 : 14, c.imageBoard, c.imagePrep),
                resetVector);
        startDevice(c.identity);
        const Press result = press(view.bar);
        // Search and run both return 0 here, just as in a successful run, so only the verdict, the
        // outcome and the empty frame log mark the refusal.
        EXPECT_EQ(result.search, 0);
        EXPECT_EQ(result.run, 0);
        expectRedVerdict(view, c.verdict);
        for (const auto& [panel, text] : c.panels)
            EXPECT_EQ(view.bar.text(panel), text);
        EXPECT_EQ(view.biosLineCount > 0, c.biosLine);
        EXPECT_EQ(lastRunOutcome(), c.outcome);
        EXPECT_TRUE(device->frameLog().empty()) << "nothing was sent";
        expectSafe();
        device.reset();
        resetPortTable();
        // The slot is cleared so one case's image is not offered to the next.
        if (c.column >= 0)
            clearSlot(0, c.column);
    }
}

// The device stays silent to the enter-programming frame and the abort is raised once that one
// frame has arrived, so the run stops in its wait before any write is sent.
TEST_F(Failure, StopInTheWaitAfterEnterProgramming) {
    RecordingView view(EditionWindow::A);
    placeTestImage(0, 0, makeProgram(500, 14, 2, 3), resetVector);
    sim::SimConfig config;
    config.script = {identityOf(0x42, 5)};
    config.faults.silent = {{sim::FrameKind::EnterProgramming, 0, 1}};
    startDevice(std::move(config));
    onPendingMessages([this] {
        if (device->status().framesReceived == 1)
            engine.abortRequested = 1;
    });
    const Press result = press(view.bar);
    EXPECT_EQ(result.run, 0);
    expectRedVerdict(view, " User Abort !! ");
    EXPECT_EQ(framesOfKind(sim::FrameKind::Write), 0u);
    EXPECT_EQ(lastRunOutcome(), RunOutcome::userAbort);
}

// With sendRecord off the device sends no identification record; the hook is installed only after
// searchDevice so that the search itself is not stopped, and the run's first pump aborts its wait
// for the record.
TEST_F(Failure, StopInTheRecordWait) {
    RecordingView view(EditionWindow::A);
    placeTestImage(0, 0, makeProgram(500, 14, 2, 3), resetVector);
    sim::Identity identity = identityOf(0x42, 9);
    identity.sendRecord = false;
    startDevice(identity);
    ASSERT_EQ(searchDevice(progress, view.bar), searchFound);
    onPendingMessages([] { engine.abortRequested = 1; });
    EXPECT_EQ(PrgMode(progress, view.bar), 0);
    expectRedVerdict(view, " User Abort !! ");
    // The log stays empty though the search found the device, so the search's polls are not part
    // of it.
    EXPECT_TRUE(device->frameLog().empty());
}

TEST_F(Failure, LinkLostInTheMiddle) {
    RecordingView view(EditionWindow::A);
    // 138 bytes make blocks of 64, 64 and 10 bytes, and the link drops after three frames, so the
    // verdict depends on what was already on the wire.
    const Bytes program = makeProgram(64 * 2 + 10, 14, 2, 3);
    placeTestImage(0, 0, program, resetVector);
    sim::SimConfig config;
    config.script = {identityOf(0x42, 5)};
    config.faults.dropLinkAfterFrames = 3;
    startDevice(std::move(config));
    const Press result = press(view.bar);
    EXPECT_EQ(result.run, 0);
    EXPECT_FALSE(view.busy);
    // The device may still take the frames already on the wire when its link goes; a
    // success may only be shown when its memory holds everything that was sent.
    if (view.verdictSuccess) {
        const Bytes expected = expectedMemory({device->programMemory().size(),
                                               program,
                                               program.size(),
                                               {0x40, 0xEF, 0x3F, 0xF0},
                                               0x7E40,
                                               64,
                                               resetVector,
                                               {}});
        EXPECT_EQ(firstDifference(device->programMemory(), expected), -1);
    } else {
        expectRedVerdict(view, " not Response ");
        EXPECT_EQ(isImagePending(0), imagePending);
    }
    expectSafe();
}

// The device side of a pseudo-terminal that answers the poll with the given bytes.
Bytes recordReply(std::uint8_t length, std::size_t bytesSent) {
    // The fixed header, with the promised record length in byte 7.
    Bytes reply{'V', 0x09, 0xFD, 0x02, 0x03, 'K', 'R', length, 0x00};
    // Filler letters a to z, starting over after z: 40 bytes give a to z then a to n.
    for (std::size_t i = 0; i < bytesSent; ++i)
        reply.push_back(static_cast<std::uint8_t>('a' + i % 26));
    // The closing 'K' follows only when every promised byte was sent; the cut-short reply ends
    // without it.
    if (bytesSent >= length)
        reply.push_back('K');
    return reply;
}

// A record longer than the engine keeps, and one cut short: the 40-byte record is complete but
// idText holds only its first 24 letters, while 10 of 28 bytes leave it incomplete with those 10
// letters. No image is placed, so each run ends in "No Hex inside".
TEST_F(Failure, IdentificationRecordTooLongOrCutShort) {
    struct Case {
        std::uint8_t length;
        std::size_t sent;
        std::string text;
        std::int16_t complete;
    };
    const std::vector<Case> cases{
        {40, 40, "abcdefghijklmnopqrstuvwx", 1},
        {28, 10, "abcdefghij", 0},
    };
    for (const auto& c : cases) {
        RecordingView view(EditionWindow::A);
        PtyPort port(simComNumber);
        usePort(simComNumber);
        const Bytes reply = recordReply(c.length, c.sent);
        ScriptedPeer peer(
            port, [](const Bytes&, std::size_t) { return std::size_t{1}; },
            [&reply](std::size_t n) {
                // Only the first poll gets the record; later polls get nothing.
                return n == 0 ? std::string(reply.begin(), reply.end()) : "";
            });
        onPendingMessages([&peer] { peer.poll(); });
        ASSERT_EQ(searchDevice(progress, view.bar), searchFound);
        EXPECT_EQ(PrgMode(progress, view.bar), 0);
        EXPECT_EQ(engine.idRecordComplete, c.complete);
        EXPECT_EQ(std::string(engine.idText.data()), c.text);
        expectRedVerdict(view, " No Hex inside !! ");
        // The hook holds the peer by reference, so it is cleared before the peer is destroyed at
        // the end of this pass; ports and engine state are reset so the next case searches from
        // scratch.
        onPendingMessages(nullptr);
        resetPortTable();
        resetEngineState();
    }
}

// A device without the 'V' identification is named by the image selected for its own
// run: after "No Hex" the identification line must not show the image of the run before.
TEST_F(Failure, NoHexAfterAProgrammedDeviceShowsNoIdentificationOfTheRunBefore) {
    // Board 24 and preparation 0x81 go into the image, and the first run's identification line
    // must end with them.
    placeTestImage(0, 0, makeProgram(1000, 14, 24, 0x81), resetVector);
    sim::Identity programmed = identityOf(0x42, 5);
    programmed.identMode = sim::IdentMode::Basic;
    startDevice(programmed);
    RecordingView view(EditionWindow::A);
    press(view.bar);
    ASSERT_EQ(lastRunOutcome(), RunOutcome::success);
    EXPECT_TRUE(view.biosLine.biosText.ends_with(" - Preparation81")) << view.biosLine.biosText;

    // Another device on the same port, one the catalogue has no image for.
    sim::Identity withoutImage = identityOf(0x43, 5);
    withoutImage.identMode = sim::IdentMode::Basic;
    device.reset();
    startDevice(withoutImage);
    // The second device has no image; its identification line, the second one shown, must carry
    // preparation 00, not the 81 of the run before.
    press(view.bar);
    expectRedVerdict(view, " No Hex inside !! ");
    EXPECT_EQ(view.biosLineCount, 2);
    EXPECT_TRUE(view.biosLine.biosText.ends_with(" - Preparation00")) << view.biosLine.biosText;
}

} // namespace
} // namespace kv::test
