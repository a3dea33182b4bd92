#pragma once
// End-to-end runs: the engine against the simulated device on a pseudo-terminal linked
// into the test's port map.
#include "engine/device_search.h"
#include "engine/programming_sequence.h"
#include "sim/simulated_device.h"
#include "tests/engine/engine_harness.h"

#include <memory>

namespace kv::test {

inline constexpr int simComNumber = 9;
// The reset vector the end-to-end images carry.
inline const Bytes resetVector{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};

// One press of a start button: the search, then the run when a device was found.
struct Press {
    std::int16_t search = 0;
    std::int8_t run = 0;
};

class EndToEnd : public EngineTest {
  protected:
    // Starts the simulated device with one identity (or a script) on COM9.
    void startDevice(sim::SimConfig config);
    void startDevice(const sim::Identity& identity);
    Press press(StatusBarControl& bar);
    // The write frames the device received, by address.
    std::vector<sim::FrameRecord> writesAt(std::uint32_t address) const;
    std::size_t framesOfKind(sim::FrameKind kind) const;
    void expectSafe() const;

    std::unique_ptr<sim::SimulatedDevice> device;
};

sim::Identity identityOf(std::uint8_t code, std::uint8_t version, std::uint8_t board = 2,
                         std::uint8_t prep = 3);

} // namespace kv::test
