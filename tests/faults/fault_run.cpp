/*
 * Starts each fault case on a new simulated device and checks the outcome of the update.
 * freshDevice releases the previous device and resets the port table before starting the next one.
 * holdsImage compares the device's program memory and EEPROM against what the family image should
 * leave. expectHonest runs expectSafe and, when the run or view claims success, also requires
 * holdsImage.
 */
#include "tests/faults/fault_run.h"

#include "serial/port_driver.h"

namespace kv::test {

void FaultRun::freshDevice(sim::SimConfig config) {
    device.reset();
    resetPortTable();
    startDevice(std::move(config));
}

void FaultRun::freshDevice(const FamilyImage& family, const sim::Faults& faults,
                           const sim::Timing& timing) {
    sim::SimConfig config;
    config.script = {identityFor(family)};
    config.faults = faults;
    config.timing = timing;
    freshDevice(std::move(config));
}

bool FaultRun::holdsImage(const FamilyImage& family) const {
    // The expected images are built to the sizes the device reports, so the comparison covers the
    // whole of both memories.
    const Bytes memory = device->programMemory();
    const Bytes eeprom = device->eeprom();
    return firstDifference(memory, expectedProgramMemory(family, memory.size())) == -1 &&
           eeprom == expectedEeprom(family, eeprom.size());
}

void FaultRun::expectHonest(const RecordingView& view, const FamilyImage& family) const {
    expectSafe();
    if (claimedSuccess(view)) {
        EXPECT_TRUE(holdsImage(family)) << "success shown over an incomplete image";
    }
}

// Either a success verdict on the view or a recorded RunOutcome::success counts as a claim of
// success.
bool claimedSuccess(const RecordingView& view) {
    return view.verdictSuccess || lastRunOutcome() == RunOutcome::success;
}

} // namespace kv::test
