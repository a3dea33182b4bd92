#pragma once
// kestrovan --simulate: a simulated device on a pseudo-terminal, linked into a private
// port map for this process only and removed again at the end.
#include "sim/simulated_device.h"

#include <memory>
#include <string>
#include <vector>

namespace kv {

// A device of deviceCode with bootloader 9 that the build's default image for that code
// suits (its board and preparation), so an update succeeds.
sim::Identity suitedSimulatedIdentity(std::uint8_t deviceCode);

class SimulatedPort {
  public:
    SimulatedPort() = default;
    ~SimulatedPort();
    SimulatedPort(const SimulatedPort&) = delete;
    SimulatedPort& operator=(const SimulatedPort&) = delete;

    // Starts a device that the build's default image suits, changed by the simulator's
    // own options (given without their "--sim-" prefix, as "--name[=value]").
    // False with error() when an option is refused or the port cannot be made.
    bool start(const std::vector<std::string>& simulatorArguments);
    int comNumber() const { return comNumber_; }
    const std::string& error() const { return error_; }
    bool usageError() const { return usageError_; }

  private:
    std::string mapDir_;
    std::unique_ptr<sim::SimulatedDevice> device_;
    int comNumber_ = 0;
    std::string error_;
    bool usageError_ = false;
};

} // namespace kv
