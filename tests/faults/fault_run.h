#pragma once
// One update against a freshly started simulated device, and the two rules every case of
// the fault matrix keeps: nothing lands in the bootloader's area or outside program
// memory, and no run claims success unless the device holds the whole image.
#include "engine/outcome_report.h"
#include "tests/engine/end_to_end_harness.h"
#include "tests/faults/fault_images.h"

namespace kv::test {

class FaultRun : public EndToEnd {
  protected:
    // Drops the previous device and the engine's port, then starts a device with config.
    void freshDevice(sim::SimConfig config);
    // A device of the family with the given faults.
    void freshDevice(const FamilyImage& family, const sim::Faults& faults,
                     const sim::Timing& timing = {});
    void expectHonest(const RecordingView& view, const FamilyImage& family) const;
    // The device holds exactly the image (program memory and EEPROM).
    bool holdsImage(const FamilyImage& family) const;
};

bool claimedSuccess(const RecordingView& view);

} // namespace kv::test
