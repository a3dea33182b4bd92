#pragma once
// kestrovan --station --simulate N: N simulated devices (the device model of
// kestrovan-devsim, run inside the station's process) on COM200 and up of a private
// port map that the workers inherit. The devices take turns between the two sample
// images' microcontrollers, and pace their replies as the wire would (115200 baud,
// 2 ms per flash write), so each row's progress can be watched.
#include <memory>
#include <string>
#include <vector>

namespace kv {

namespace sim {
class SimulatedDevice;
}

// A build without the simulator has the class too, and its start() refuses.
class StationSimulation {
  public:
    StationSimulation();
    ~StationSimulation();
    StationSimulation(const StationSimulation&) = delete;
    StationSimulation& operator=(const StationSimulation&) = delete;

    // False with error() when the port map or a device cannot be made.
    bool start(int count);
    const std::vector<int>& comNumbers() const { return comNumbers_; }
    const std::string& error() const { return error_; }

  private:
    std::string mapDir_;
    std::vector<std::unique_ptr<sim::SimulatedDevice>> devices_;
    std::vector<int> comNumbers_;
    std::string error_;
};

} // namespace kv
