// Devices that answer badly: 'N' bursts, silence, garbage, replies in pieces and slow
// flash writes, on the first, a middle and the last block, the "Fix Program" block and
// an EEPROM byte. Each run must end with the verdict the resend and wait rules give,
// and never with a success over an image the device does not hold.
#include "payload/catalogue_slots.h"
#include "payload/payload_catalogue.h"
#include "tests/faults/fault_run.h"

#include <algorithm>

namespace kv::test {
namespace {

using namespace std::chrono_literals;

// A frame of the update the device can be told to misbehave on.
struct Spot {
    std::string name;
    sim::FrameKind kind;
    std::uint32_t address;
    // A full block is any block before the last one; the last block, "Fix Program" and the EEPROM
    // byte are sent where a missing reply ends the run at once, as SilenceEndsWithNotResponse
    // checks.
    bool fullBlock; // sent from the transfer's loop, where no reply is not yet the end
};

// With an image of 5 blocks the middle spot is block (5 - 1) / 2 = 2; with a single block, the
// first, middle and last spots all name block 0.
std::vector<Spot> spotsOf(const FamilyImage& family) {
    const std::size_t blocks = programBlockCount(family);
    std::vector<Spot> spots{
        {"first block", sim::FrameKind::Write, blockAddress(family, 0), true},
        {"middle block", sim::FrameKind::Write, blockAddress(family, (blocks - 1) / 2), true},
        {"last block", sim::FrameKind::Write, blockAddress(family, blocks - 1), false},
        {"Fix Program", sim::FrameKind::Write, family.fixAddress, false},
    };
    // The EEPROM spot is added only when byte index 2 exists in the image.
    if (family.eeprom.size() > 2)
        spots.push_back({"EEPROM byte 2", sim::FrameKind::Eeprom, 2, false});
    return spots;
}

class ReplyFaults : public FaultRun {
  protected:
    // Every logged frame of the spot's kind at its address, resends included, in the order the
    // device saw them.
    std::vector<sim::FrameRecord> framesAt(const Spot& spot) const {
        std::vector<sim::FrameRecord> found;
        for (const auto& record : device->frameLog()) {
            if (record.kind == spot.kind && record.address == spot.address)
                found.push_back(record);
        }
        return found;
    }

    // True only when the device's final logged frame is at this spot, so nothing at all was sent
    // after it.
    bool isLastFrame(const Spot& spot) const {
        const auto log = device->frameLog();
        return !log.empty() && log.back().kind == spot.kind && log.back().address == spot.address;
    }
};

// Bursts of 1 to 4 'N' are survived by resending, giving burst + 1 frames at the spot with an 'A'
// last; the fifth 'N' ends the run, so each frame gets at most five tries.
TEST_F(ReplyFaults, NakBurstsOfOneToFive) {
    for (const FamilyImage& family : {pic18Image(), sixteenBitImage()}) {
        for (const Spot& spot : spotsOf(family)) {
            for (unsigned burst = 1; burst <= 5; ++burst) {
                SCOPED_TRACE(family.name + ", " + spot.name + ", 'N' x" + std::to_string(burst));
                // The image is placed again for every run and cleared only once, after all spots
                // and bursts of the family.
                placeFamilyImage(family);
                RecordingView view(EditionWindow::A);
                sim::Faults faults;
                faults.nak = {{spot.kind, spot.address, burst}};
                freshDevice(family, faults);
                press(view.bar);

                const auto frames = framesAt(spot);
                const auto naks = std::count_if(frames.begin(), frames.end(), [](const auto& f) {
                    return f.reply == sim::FrameReply::Nak;
                });
                EXPECT_EQ(naks, static_cast<long>(burst));
                if (burst < 5) {
                    EXPECT_EQ(lastRunOutcome(), RunOutcome::success);
                    EXPECT_EQ(view.verdictText, " Program Ok ");
                    ASSERT_EQ(frames.size(), burst + 1);
                    EXPECT_EQ(frames.back().reply, sim::FrameReply::Ack);
                    EXPECT_TRUE(holdsImage(family));
                } else {
                    EXPECT_EQ(lastRunOutcome(), RunOutcome::checksumError);
                    EXPECT_EQ(view.verdictText, " CHK Error !! ");
                    EXPECT_EQ(frames.size(), 5u);
                    EXPECT_TRUE(isLastFrame(spot)) << "nothing is sent after the fifth 'N'";
                    // After a failed run the column is still reported as pending.
                    EXPECT_EQ(isImagePending(family.column), imagePending);
                }
                const auto status = view.bar.history(1);
                // The status line must have shown the highest resend count reached, e.g. a burst
                // of 3 shows "Resend 2".
                EXPECT_NE(
                    std::find(status.begin(), status.end(), "Resend " + std::to_string(burst - 1)),
                    status.end());
                EXPECT_FALSE(view.busy);
                expectHonest(view, family);
            }
        }
        clearSlot(0, family.column);
    }
}

// Silence is tried at every PIC18 spot but only at the 16-bit middle block, which stands for the
// full-block path of that family.
TEST_F(ReplyFaults, SilenceEndsWithNotResponse) {
    struct Case {
        FamilyImage family;
        Spot spot;
    };
    std::vector<Case> cases;
    const FamilyImage pic18 = pic18Image();
    for (const Spot& spot : spotsOf(pic18))
        cases.push_back({pic18, spot});
    const FamilyImage sixteenBit = sixteenBitImage();
    cases.push_back({sixteenBit, spotsOf(sixteenBit)[1]});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.name + ", silence on " + c.spot.name);
        placeFamilyImage(c.family);
        RecordingView view(EditionWindow::A);
        sim::Faults faults;
        faults.silent = {{c.spot.kind, c.spot.address, 1}};
        freshDevice(c.family, faults);
        press(view.bar);

        EXPECT_EQ(lastRunOutcome(), RunOutcome::noResponse);
        EXPECT_EQ(view.verdictText, " not Response ");
        // Only one verdict is shown, even when the transfer goes on past the silent block.
        EXPECT_EQ(view.verdictCount, 1);
        ASSERT_EQ(framesAt(c.spot).size(), 1u);
        EXPECT_EQ(framesAt(c.spot).front().reply, sim::FrameReply::Silent);
        if (c.spot.fullBlock) {
            // The transfer goes on past an unanswered full block, yet cannot succeed.
            const auto fix = writesAt(c.family.fixAddress);
            ASSERT_EQ(fix.size(), 1u);
            EXPECT_EQ(fix.front().reply, sim::FrameReply::Ack);
        } else {
            EXPECT_TRUE(isLastFrame(c.spot)) << "the run stops at the frame nobody answered";
        }
        EXPECT_EQ(isImagePending(c.family.column), imagePending);
        EXPECT_FALSE(view.busy);
        expectHonest(view, c.family);
        clearSlot(0, c.family.column);
    }
}

// One line-disturbance case: the device's faults and timing, and the outcome the run must end
// with.
struct Disturbance {
    std::string name;
    FamilyImage family;
    sim::Faults faults;
    sim::Timing timing;
    RunOutcome outcome;
};

std::vector<Disturbance> disturbances() {
    sim::Faults garbage;
    // These bytes come before both the poll replies and the frame replies; the run must still
    // succeed.
    garbage.garbage = {0x00, 0x13, 0x99, 0xFF, 0x7F};
    garbage.garbageBeforePollReplies = true;
    garbage.garbageBeforeFrameReplies = true;
    sim::Faults split;
    // Each reply arrives one byte at a time with 4 ms between pieces.
    split.splitBytes = 1;
    split.splitPause = 4ms;
    // Two write frames only (a full last block and "Fix Program"), so the slow cases
    // stay short.
    const FamilyImage oneBlock = withProgram(pic18Image(), 64);
    // The two flash write delays sit either side of the 2000 ms reply wait: 1900 ms still
    // succeeds, 2100 ms ends with no response.
    sim::Timing nearLimit;
    nearLimit.flashWriteDelay = 1900ms;
    sim::Timing pastLimit;
    pastLimit.flashWriteDelay = 2100ms;
    return {
        {"garbage before every reply, PIC18", pic18Image(), garbage, {}, RunOutcome::success},
        {"garbage before every reply, 16-bit", sixteenBitImage(), garbage, {}, RunOutcome::success},
        {"replies byte by byte, PIC18", pic18Image(), split, {}, RunOutcome::success},
        {"replies byte by byte, 16-bit", sixteenBitImage(), split, {}, RunOutcome::success},
        {"flash writes of 1900 ms", oneBlock, {}, nearLimit, RunOutcome::success},
        {"flash writes of 2100 ms", oneBlock, {}, pastLimit, RunOutcome::noResponse},
    };
}

TEST_F(ReplyFaults, LineDisturbances) {
    for (const Disturbance& d : disturbances()) {
        SCOPED_TRACE(d.name);
        placeFamilyImage(d.family);
        RecordingView view(EditionWindow::A);
        freshDevice(d.family, d.faults, d.timing);
        press(view.bar);
        EXPECT_EQ(lastRunOutcome(), d.outcome);
        // A success must also leave the whole image in the device; a failure is checked only for
        // its verdict text.
        if (d.outcome == RunOutcome::success) {
            EXPECT_TRUE(holdsImage(d.family));
        } else {
            EXPECT_EQ(view.verdictText, " not Response ");
        }
        expectHonest(view, d.family);
        // Each disturbance places its own image, so the slot is cleared after every case.
        clearSlot(0, d.family.column);
    }
}

} // namespace
} // namespace kv::test
