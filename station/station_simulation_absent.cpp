// A station built without the device simulator: it programs real devices only.
#include "station/station_simulation.h"

namespace kv {

StationSimulation::StationSimulation() = default;
StationSimulation::~StationSimulation() = default;

bool StationSimulation::start(int) {
    error_ = "--simulate is not available in this build (it has no device simulator)";
    return false;
}

} // namespace kv
