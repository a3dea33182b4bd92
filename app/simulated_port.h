#pragma once
// kestrovan --simulate: a simulated device on a pseudo-terminal, linked into a private
// port map for this process only and removed again at the end. A build without the
// simulator (Windows) refuses the request.
#include <memory>
#include <string>
#include <vector>

namespace kv {

class SimulatedPort {
  public:
    SimulatedPort();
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
    // The running device and its private port map.
    struct Running;
    std::unique_ptr<Running> running_;
    int comNumber_ = 0;
    std::string error_;
    bool usageError_ = false;
};

} // namespace kv
