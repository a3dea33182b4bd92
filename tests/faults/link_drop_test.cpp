// An adapter pulled out at any frame of the update: the run must end at once with a
// failure (the device-gone path, not one 2000 ms wait per remaining block), and once the
// adapter is back, the next press must reopen the port and program the device fully,
// as a real device keeps what its flash already holds.
#include "payload/catalogue_slots.h"
#include "serial/port_driver.h"
#include "tests/faults/fault_run.h"

#include <cstdio>

namespace kv::test {
namespace {

using namespace std::chrono_literals;

// Frames of a complete update: 0xCC, the program blocks, "Fix Program", the EEPROM bytes.
std::size_t framesOfUpdate(const FamilyImage& family) {
    return 1 + programBlockCount(family) + 1 + family.eeprom.size();
}

using LinkDrops = FaultRun;

TEST_F(LinkDrops, EveryInterruptionPointFailsAndTheNextPressRecovers) {
    int points = 0;
    int recovered = 0;
    for (const FamilyImage& family : {pic18Image(), sixteenBitImage()}) {
        // After `answered` frames the link goes: the frame after it is the first one lost.
        for (std::size_t answered = 1; answered < framesOfUpdate(family); ++answered) {
            SCOPED_TRACE(family.name + ", link lost after frame " + std::to_string(answered));
            ++points;
            placeFamilyImage(family);
            sim::Faults faults;
            faults.dropLinkAfterFrames = static_cast<unsigned>(answered);
            faults.replugAfter = 30ms;
            freshDevice(family, faults);
            {
                RecordingView view(EditionWindow::A);
                press(view.bar);
                EXPECT_EQ(lastRunOutcome(), RunOutcome::noResponse);
                EXPECT_EQ(view.verdictText, " not Response ");
                EXPECT_EQ(engine.linkLost, 1) << "the wait noticed the device is gone";
                EXPECT_EQ(openSlot(engine.portIndex), nullptr) << "the port is let go";
                EXPECT_EQ(device->frameLog().size(), answered) << "nothing after the drop";
                EXPECT_FALSE(view.busy);
                expectHonest(view, family);
            }
            ASSERT_TRUE(
                device->waitUntil([](const sim::SimStatus& s) { return s.linkGeneration == 2; }));
            {
                RecordingView view(EditionWindow::A);
                press(view.bar);
                EXPECT_EQ(lastRunOutcome(), RunOutcome::success) << view.verdictText;
                expectHonest(view, family);
                if (lastRunOutcome() == RunOutcome::success && holdsImage(family))
                    ++recovered;
            }
        }
        clearSlot(0, family.column);
    }
    std::printf("link lost at %d points of the update; %d recovered on the next press\n", points,
                recovered);
    EXPECT_EQ(recovered, points);
}

TEST_F(LinkDrops, UnpluggedDeviceEndsTheSearchWithoutFurtherPolls) {
    // The adapter goes while the device is being searched for: the search ends as if no
    // device answered instead of polling a dead port a hundred times.
    const FamilyImage family = pic18Image();
    placeFamilyImage(family);
    sim::Identity deaf = identityFor(family);
    deaf.pollBytes = {};
    sim::SimConfig config;
    config.script = {deaf};
    freshDevice(std::move(config));
    RecordingView view(EditionWindow::A);
    int tries = 0;
    onPendingMessages([this, &tries] {
        if (++tries == 30)
            device->stop();
    });
    EXPECT_EQ(searchDevice(progress, view.bar), searchNotFound);
    EXPECT_EQ(engine.linkLost, 1);
    EXPECT_EQ(view.bar.text(1), "Device not Found");
    EXPECT_LT(view.bar.history(1).size(), 100u) << "no poll after the device went";
}

} // namespace
} // namespace kv::test
