// Whole updates against the simulated device: the device's memory afterwards, the
// frames it saw, and what each edition's window was told.
#include "engine/outcome_report.h"
#include "engine/selected_image.h"
#include "engine/write_watch.h"
#include "payload/payload_catalogue.h"
#include "tests/engine/end_to_end_harness.h"

#include <algorithm>

namespace kv::test {
namespace {

// True when any element of list compares equal to item.
template <typename T, typename U> bool contains(const std::vector<T>& list, const U& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Adds the two-board chain setup; programY keeps the second image so a test can compare the second
// board's memory with it.
class Update : public EndToEnd {
  protected:
    // Two images for two boards in chain mode: the device restarts as the second board's
    // once the first image is written.
    void startChainOfTwo() {
        // Panel device 3 and chain mode on; image X (0x500 bytes, ident at offset 1024) goes in
        // column 6 and Y (150 bytes) in column 9, and the ASSERT checks that both count as
        // pending.
        engine.panelDevice = 3;
        engine.chainMode = 1;
        const Bytes programX = makeProgram(0x500, 1024, 2, 3, 21);
        programY = makeProgram(150, 14, 2, 3, 22);
        placeTestImage(0, 6, programX, resetVector);
        placeTestImage(0, 9, programY, resetVector);
        ASSERT_EQ(engine.pendingImageCount, 2);

        // The script presents X, then X again, then Y with device id 1; each moveOn names the
        // event after which the device goes on to the next identity.
        sim::Identity x = identityOf(0xFC, 9);
        x.moveOn = sim::MoveOn::ProgrammingCompleted;
        sim::Identity xAgain = x;
        xAgain.moveOn = sim::MoveOn::FollowUpReceived;
        sim::Identity y = identityOf(0x48, 9);
        y.deviceId = 1;
        sim::SimConfig config;
        config.script = {x, xAgain, y};
        startDevice(std::move(config));
    }
    // The second board's image.
    Bytes programY;
};

// What the write watch is told, in order.
class RecordingWriteWatch : public WriteWatch {
  public:
    void writingBegins(int comNumber) override {
        // One entry per call, so a second begin shows up as a second entry.
        told.push_back("begins " + std::to_string(comNumber));
    }
    void writingEnds() override { told.push_back("ends"); }
    std::vector<std::string> told;
};

// A 1000-byte image in 64-byte blocks: fifteen full blocks and a last one of 40 bytes at 960 =
// 0x3C0, then the fix block at 0x7E40.
TEST_F(Update, Pic18UpperBandInEditionA) {
    RecordingView view(EditionWindow::A);
    const Bytes program = makeProgram(1000, 14, 2, 3);
    placeTestImage(0, 0, program, resetVector);
    startDevice(identityOf(0x42, 5));

    const Press result = press(view.bar);
    EXPECT_EQ(result.search, 0);
    EXPECT_EQ(result.run, 0);
    EXPECT_EQ(lastRunOutcome(), RunOutcome::success);

    // All 1000 bytes are sent, the four boot bytes overwrite the start, and the reset vector ends
    // the 64-byte fix block at 0x7E40.
    const Bytes expected = expectedMemory({device->programMemory().size(),
                                           program,
                                           1000,
                                           {0x40, 0xEF, 0x3F, 0xF0},
                                           0x7E40,
                                           64,
                                           resetVector,
                                           {}});
    EXPECT_EQ(firstDifference(device->programMemory(), expected), -1);
    expectSafe();
    EXPECT_EQ(framesOfKind(sim::FrameKind::EnterProgramming), 1u);
    EXPECT_EQ(writesAt(0x3C0).at(0).length, 40u) << "the last block is sent short";

    EXPECT_EQ(view.calls.front(), "hideVerdict");
    EXPECT_TRUE(contains(view.calls, "plain:0"));
    EXPECT_TRUE(contains(view.calls, "biosLine:BIOS:05 - TLB_R02 - Preparation03"));
    EXPECT_TRUE(contains(view.calls, "note: Programming... |ff00000f"));
    EXPECT_EQ(view.calls.back(), "leaveBusy");
    EXPECT_EQ(view.verdictText, " Program Ok ");
    EXPECT_EQ(view.verdictColour, colourGreen);
    EXPECT_TRUE(view.verdictSuccess);
    EXPECT_FALSE(view.busy);
    EXPECT_EQ(view.bar.text(0), "COM9");
    EXPECT_EQ(view.bar.text(2), "Found 258");
    // 1000 is 0x3E8, the end shown in the text.
    EXPECT_EQ(view.bar.text(3), "Loaded 1000 bytes (0000 to 03E8)");
    const auto status = view.bar.history(1);
    EXPECT_EQ(status.front(), "Try 0");
    // Each program line shows the block's start in decimal and in hex: 64 = 0x40, 960 = 0x3C0.
    for (const char* text : {"Entry in PrgMode", "Program 00000 (00000)", "Program 00064 (00040)",
                             "Program 00960 (003c0)"})
        EXPECT_TRUE(contains(status, text)) << text;
    EXPECT_EQ(status.back(), "Fix Program");
    EXPECT_EQ(progress.position, 0);
    // The maximum is the image length, the last block's start 960 was one of the positions, and
    // the bar ends back at 0.
    EXPECT_EQ(progress.maximum, 1000);
    EXPECT_TRUE(contains(progress.positions, 960));
    EXPECT_EQ(isImagePending(0), imageDone);
}

// A 0x1F00-byte image sent only up to 0x1EC0: the last block at 0x1E80 is a full 64 bytes ending
// there, and the fix block starts at that same 0x1EC0. Edition B reports on bar panels and notes,
// with no verdict, and the edition A view only has its verdict hidden.
TEST_F(Update, Pic18LowerBandClampedInEditionB) {
    RecordingView hiddenA(EditionWindow::A);
    RecordingView view(EditionWindow::B);
    engine.panelDevice = 3;
    const Bytes program = makeProgram(0x1F00, 14, 2, 3, 7);
    placeTestImage(0, 4, program, resetVector);
    startDevice(identityOf(0x46, 4));

    const Press result = press(view.bar);
    EXPECT_EQ(result.search, 0);
    EXPECT_EQ(result.run, 0);

    const Bytes expected = expectedMemory({device->programMemory().size(),
                                           program,
                                           0x1EC0,
                                           {0x80, 0xEF, 0x0F, 0xF0},
                                           0x1EC0,
                                           64,
                                           resetVector,
                                           {}});
    EXPECT_EQ(firstDifference(device->programMemory(), expected), -1);
    expectSafe();
    EXPECT_EQ(framesOfKind(sim::FrameKind::EnterProgramming), 0u) << "version 4: no 0xCC";
    EXPECT_EQ(writesAt(0x1E80).at(0).length, 64u) << "the last block ends at the limit";

    EXPECT_EQ(view.bar.text(3), "Found 2320");
    EXPECT_EQ(view.bar.text(1), "Program OK");
    const auto status = view.bar.history(1);
    EXPECT_EQ(status.front(), "Search Device");
    EXPECT_TRUE(contains(status, "Fix Program"));
    EXPECT_TRUE(contains(view.notes, " Programming... "));
    EXPECT_FALSE(contains(status, "Entry in PrgMode"));
    EXPECT_TRUE(std::none_of(status.begin(), status.end(),
                             [](const std::string& s) { return s.starts_with("Program 0"); }));
    EXPECT_EQ(view.verdictCount, 0);
    EXPECT_EQ(view.calls.back(), "leaveBusy");
    EXPECT_EQ(progress.positions.at(1), 100) << "the search counts down from 100";
    EXPECT_EQ(hiddenA.calls, std::vector<std::string>{"hideVerdict"});
}

// 200 bytes make blocks at 0, 64, 128 and 192; the last holds 8 bytes and is padded to 64. The
// device's reset vector keeps the first four bytes given and the rest become 0; edition C reports
// through notes, the success note coming just before leaveBusy.
TEST_F(Update, K80PaddedWithItsFirstResetInstructionInEditionC) {
    RecordingView hiddenA(EditionWindow::A);
    RecordingView view(EditionWindow::C);
    const Bytes program = makeProgram(200, 14, 2, 3, 9);
    const Bytes vector{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8};
    placeTestImage(0, 9, program, vector);
    startDevice(identityOf(0x48, 9));

    const Press result = press(view.bar);
    EXPECT_EQ(result.search, 0);
    EXPECT_EQ(result.run, 0);

    const Bytes expected = expectedMemory({device->programMemory().size(),
                                           program,
                                           200,
                                           {0x40, 0xEF, 0x7F, 0xF0},
                                           0xFE40,
                                           64,
                                           {0xA1, 0xA2, 0xA3, 0xA4, 0, 0, 0, 0},
                                           {}});
    EXPECT_EQ(firstDifference(device->programMemory(), expected), -1);
    expectSafe();
    EXPECT_EQ(writesAt(0xC0).at(0).length, 64u) << "the last block is padded";
    // The catalogue slot itself is left holding the shortened vector after the run.
    const PayloadImage& slot = payloadCatalogue[0][9];
    EXPECT_EQ(Bytes(slot.resetVector, slot.resetVector + 8),
              (Bytes{0xA1, 0xA2, 0xA3, 0xA4, 0, 0, 0, 0}));

    EXPECT_EQ(view.calls.front(), "enterBusy");
    EXPECT_EQ(view.notes.front(), "Search Device");
    EXPECT_TRUE(contains(view.calls, "note: Programming... |ff00000f"));
    EXPECT_EQ(view.calls.at(view.calls.size() - 2), "note:Successfully updated|008000");
    EXPECT_EQ(view.calls.back(), "leaveBusy");
    EXPECT_EQ(view.verdictCount, 0);
    EXPECT_TRUE(view.biosLine.identValid);
    EXPECT_EQ(view.biosLine.boardText, "TLB_R02 - 0x03");
    EXPECT_EQ(view.biosLine.versionText, "0x09");
    EXPECT_FALSE(contains(view.bar.history(1), "Fix Program"));
    EXPECT_EQ(view.bar.text(2), "Found 18F26k80");
}

// A 0x1464 = 5220-byte image in 256-byte blocks whose frame addresses are half the byte offset:
// block 0x180 holds bytes 768 to 1023. The device asks to keep 0x100 addresses from 0x200.
TEST_F(Update, SixteenBitWithRecordAndKeepRange) {
    RecordingView view(EditionWindow::A);
    const Bytes program = makeProgram(0x1464, 1024, 2, 3, 3);
    placeTestImage(0, 7, program, resetVector);
    sim::Identity identity = identityOf(0xFD, 9);
    identity.recordText = "DEVICE UNDER TEST";
    identity.keepStart = 0x200;
    identity.keepLength = 0x100;
    startDevice(identity);

    const Press result = press(view.bar);
    EXPECT_EQ(result.search, 0);
    EXPECT_EQ(result.run, 0);
    // The engine holds the keep range taken from the device's identification.
    EXPECT_EQ(engine.keepStart, 0x200);
    EXPECT_EQ(engine.keepLength, 0x100);

    // Blocks ending at 0x200, 0x280 and 0x300 stay as they were: byte 768 to 1535.
    const Bytes expected = expectedMemory({device->programMemory().size(),
                                           program,
                                           0x1464,
                                           {0x00, 0x54, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00},
                                           0x2A700,
                                           256,
                                           resetVector,
                                           {{768, 1536}}});
    EXPECT_EQ(firstDifference(device->programMemory(), expected), -1);
    expectSafe();
    // The skipped blocks start at 0x180 and 0x280; the blocks on either side, 0x100 and 0x300, are
    // still written.
    EXPECT_TRUE(writesAt(0x180).empty());
    EXPECT_TRUE(writesAt(0x280).empty());
    EXPECT_EQ(writesAt(0x100).size(), 1u);
    EXPECT_EQ(writesAt(0x300).size(), 1u);
    // The last block starts at byte 0xA00 × 2 = 5120, leaving 5220 − 5120 = 100 bytes.
    EXPECT_EQ(writesAt(0xA00).at(0).length, 100u);

    EXPECT_EQ(view.bar.text(2), "Found 33FJ128 - 24HJ128");
    // 2610 is half of 5220 and 0x0A32 in hex, so the loaded text counts in the same half-size
    // units as the addresses.
    EXPECT_EQ(view.bar.text(3), "Loaded 2610 bytes (0000 to 0A32)");
    // 00128 is the second block's address 0x80 in decimal.
    EXPECT_TRUE(contains(view.bar.history(1), "Program 00128 (00080)"));
    EXPECT_EQ(view.biosLine.recordText, "DEVICE UNDER TEST");
    EXPECT_TRUE(view.biosLine.showRecordText);
    EXPECT_EQ(view.verdictText, " Program Ok ");
}

// Stray bytes arrive before each frame reply and every reply is split into single bytes 3 ms
// apart; the run must still succeed and leave memory as a clean run would.
TEST_F(Update, GarbageAndRepliesSplitIntoSingleBytes) {
    RecordingView view(EditionWindow::A);
    const Bytes program = makeProgram(300, 14, 2, 3, 5);
    placeTestImage(0, 1, program, resetVector);
    sim::SimConfig config;
    config.script = {identityOf(0x43, 9)};
    config.faults.garbage = {0x13, 0x00, 0x99};
    config.faults.garbageBeforeFrameReplies = true;
    config.faults.splitBytes = 1;
    config.faults.splitPause = std::chrono::milliseconds(3);
    startDevice(std::move(config));

    const Press result = press(view.bar);
    EXPECT_EQ(result.search, 0);
    EXPECT_EQ(view.verdictText, " Program Ok ");
    const Bytes expected = expectedMemory({device->programMemory().size(),
                                           program,
                                           300,
                                           {0x40, 0xEF, 0x3F, 0xF0},
                                           0x7E40,
                                           64,
                                           resetVector,
                                           {}});
    EXPECT_EQ(firstDifference(device->programMemory(), expected), -1);
    expectSafe();
}

TEST_F(Update, EepromBytesFollowTheFixBlock) {
    RecordingView view(EditionWindow::A);
    const Bytes program = makeProgram(100, 14, 2, 3, 11);
    // Byte i is i × 7 cut to 8 bits: 260 bytes for a 256-byte EEPROM.
    Bytes eeprom(260);
    for (std::size_t i = 0; i < eeprom.size(); ++i)
        eeprom[i] = static_cast<std::uint8_t>(i * 7);
    placeTestImage(0, 2, program, resetVector, eeprom);
    startDevice(identityOf(0x44, 5));

    const Press result = press(view.bar);
    EXPECT_EQ(result.run, 0);
    EXPECT_EQ(view.verdictText, " Program Ok ");
    // One frame per EEPROM byte, and the progress maximum counts them too: 260.
    EXPECT_EQ(framesOfKind(sim::FrameKind::Eeprom), 260u);
    const Bytes stored = device->eeprom();
    ASSERT_EQ(stored.size(), 256u);
    // Index 256 and up wrap onto addresses 0 to 3, the later frames win.
    EXPECT_EQ(stored[0], eeprom[256]);
    EXPECT_EQ(stored[4], eeprom[4]);
    EXPECT_EQ(stored[255], eeprom[255]);
    // The last EEPROM line names index 259, the last of the 260.
    EXPECT_EQ(view.bar.history(1).back(), "Program EEP 259");
    EXPECT_EQ(progress.maximum, 260);
    expectSafe();
}

// Each press is a search plus a run; the loop presses again while the run returns non-zero and
// stops after five presses at most. Three presses are expected, returning 1, 1 and 0.
TEST_F(Update, ChainModeWithinOnePress) {
    RecordingView hiddenA(EditionWindow::A);
    RecordingView view(EditionWindow::B);
    startChainOfTwo();

    // The edition B start button: search and run while the run returns non-zero.
    std::vector<int> results;
    for (;;) {
        const Press result = press(view.bar);
        ASSERT_EQ(result.search, 0);
        results.push_back(result.run);
        if (result.run == 0 || results.size() > 4)
            break;
    }
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0}));
    // The device received two follow-ups, a phrase then a command, the first addressed to identity
    // 1.
    const auto followUps = device->followUps();
    ASSERT_EQ(followUps.size(), 2u);
    EXPECT_EQ(followUps[0].kind, sim::FrameKind::FollowUpPhrase);
    EXPECT_EQ(followUps[1].kind, sim::FrameKind::FollowUpCommand);
    EXPECT_EQ(followUps[0].identity, 1u);
    const Bytes memoryY = device->programMemory(1);
    ASSERT_GE(memoryY.size(), 150u);
    EXPECT_EQ(firstDifference(
                  Bytes(memoryY.begin(), memoryY.begin() + 150),
                  expectedMemory({150, programY, 150, {0x40, 0xEF, 0x7F, 0xF0}, 0, 0, {}, {}})),
              -1);
    expectSafe();
    EXPECT_EQ(engine.pendingImageCount, 0);
    EXPECT_EQ(view.bar.text(1), "Program OK");
    EXPECT_EQ(view.bar.text(3), "Found 18F26k80");
    EXPECT_EQ(lastRunOutcome(), RunOutcome::success);
}

// The chain is one write: the system is held from the first image's first frame until the
// last image's verdict, not let go while the device restarts between them.
TEST_F(Update, ChainModeIsOneWriteForTheWriteWatch) {
    RecordingView hiddenA(EditionWindow::A);
    RecordingView view(EditionWindow::B);
    startChainOfTwo();
    RecordingWriteWatch watch;
    setWriteWatch(&watch);
    {
        // The WriteChain spans the presses in this scope; after every press that continues the
        // chain the watch must hold one begin and no end.
        const WriteChain chain;
        for (int image = 0; image < 4 && press(view.bar).run != 0; ++image)
            EXPECT_EQ(watch.told,
                      (std::vector<std::string>{"begins " + std::to_string(simComNumber)}))
                << "held between the images";
    }
    // The watch is unhooked before it goes out of scope; the whole chain must then show one begin
    // on COM9 and one end.
    setWriteWatch(nullptr);
    EXPECT_EQ(watch.told,
              (std::vector<std::string>{"begins " + std::to_string(simComNumber), "ends"}));
    expectSafe();
}

} // namespace
} // namespace kv::test
