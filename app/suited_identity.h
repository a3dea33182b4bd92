#pragma once
// The identity of a simulated device that the build's default image suits, for the
// simulated runs of --simulate, of the station and of the benchmarks. Built only where
// the simulator is.
#include "sim/sim_config.h"

#include <cstdint>

namespace kv {

// A device of deviceCode with bootloader 9 that the build's default image for that code
// suits (its board and preparation), so an update succeeds.
sim::Identity suitedSimulatedIdentity(std::uint8_t deviceCode);

} // namespace kv
