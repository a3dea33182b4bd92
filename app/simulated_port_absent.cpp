#include "app/simulated_port.h"

namespace kv {

// Nothing runs: the simulator needs pseudo-terminals, which this build's system lacks.
struct SimulatedPort::Running {};

SimulatedPort::SimulatedPort() = default;

SimulatedPort::~SimulatedPort() = default;

bool SimulatedPort::start(const std::vector<std::string>&) {
    error_ = "--simulate is not available in this build; run kestrovan-devsim on Linux as the "
             "device and give its port with --port COMn";
    usageError_ = true;
    return false;
}

} // namespace kv
