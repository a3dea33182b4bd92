/*
 * Ties a SimConfig, a SimShared and a DeviceServer to a thread. start checks the config, builds
 * the COM link path and opens the server on the caller's thread, so link errors are returned
 * directly; only after that does run() start on a thread of its own. The accessors lock
 * shared_.mutex and return copies.
 */
#include "sim/simulated_device.h"

#include "platform/port_map.h"
#include "sim/device_server.h"
#include "sim/intel_hex.h"

#include <map>

namespace kv::sim {
namespace {

// One physical device cannot be two different parts.
bool isValid(const SimConfig& config) {
    if (config.script.empty())
        return false;
    // Keeps the first device code seen for each deviceId. Two identities with id 0 and code 0x42
    // pass; codes 0x42 and 0x43 under the same id fail.
    std::map<unsigned, std::uint8_t> codes;
    for (const auto& identity : config.script) {
        const auto [entry, added] = codes.emplace(identity.deviceId, identity.deviceCode);
        if (!added && entry->second != identity.deviceCode)
            return false;
    }
    return true;
}

StartResult toStartResult(LinkResult result) {
    switch (result) {
    case LinkResult::Ok:
        return StartResult::Ok;
    case LinkResult::ComInUse:
        return StartResult::ComInUse;
    case LinkResult::NoPseudoTerminal:
        return StartResult::NoPseudoTerminal;
    case LinkResult::LinkFailed:
        return StartResult::LinkFailed;
    }
    // Reached only by a value outside the enumerators.
    return StartResult::LinkFailed;
}

} // namespace

// Members are initialised in declaration order, so config_ is copied and validated before shared_
// takes the moved config.
SimulatedDevice::SimulatedDevice(SimConfig config)
    : config_(config), configValid_(isValid(config)), shared_(std::move(config)) {}

SimulatedDevice::~SimulatedDevice() {
    stop();
}

StartResult SimulatedDevice::start(int comNumber) {
    // server_ is set only after a successful open, so a failed start may be tried again. After
    // stop() server_ remains, so a later start returns AlreadyStarted.
    if (server_)
        return StartResult::AlreadyStarted;
    if (!configValid_ || comNumber < 1)
        return StartResult::BadConfig;
    comNumber_ = comNumber;
    linkPath_ = platform::portMapDir() + "/COM" + std::to_string(comNumber);
    auto server = std::make_unique<DeviceServer>(shared_, config_, linkPath_);
    // If open fails, the local server is destroyed here and no thread is started.
    const StartResult result = toStartResult(server->open());
    if (result != StartResult::Ok)
        return result;
    server_ = std::move(server);
    // The thread is created after server_ is assigned, so run() reaches a fully set up server
    // through this.
    thread_ = std::thread([this] { server_->run(); });
    return StartResult::Ok;
}

void SimulatedDevice::stop() {
    // A second stop(), or the destructor after stop(), finds the thread already joined and
    // returns.
    if (!thread_.joinable())
        return;
    server_->requestStop();
    thread_.join();
}

int SimulatedDevice::comNumber() const {
    return comNumber_;
}

std::string SimulatedDevice::devicePath() const {
    std::lock_guard lock(shared_.mutex);
    return shared_.devicePath;
}

std::string SimulatedDevice::linkPath() const {
    return linkPath_;
}

SimStatus SimulatedDevice::status() const {
    std::lock_guard lock(shared_.mutex);
    return shared_.status;
}

SimStatus SimulatedDevice::takeStatus() {
    std::lock_guard lock(shared_.mutex);
    const SimStatus taken = shared_.status;
    // Only firstInputAt is reset; every counter keeps counting.
    shared_.status.firstInputAt = {};
    return taken;
}

bool SimulatedDevice::waitUntil(const std::function<bool(const SimStatus&)>& predicate,
                                std::chrono::milliseconds deadline) const {
    std::unique_lock lock(shared_.mutex);
    // wait_for checks the predicate before it first waits and returns the predicate's last result
    // at the deadline. The predicate runs with the mutex held, so calling an accessor of this
    // device from inside it would lock the same non-recursive mutex again.
    return shared_.changed.wait_for(lock, deadline, [&] { return predicate(shared_.status); });
}

std::vector<std::uint8_t> SimulatedDevice::programMemory(unsigned deviceId) const {
    std::lock_guard lock(shared_.mutex);
    const DeviceMemory* memory = shared_.protocol.memory(deviceId);
    // If the protocol has no memory for deviceId, the result is an empty vector.
    return memory ? memory->program : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> SimulatedDevice::eeprom(unsigned deviceId) const {
    std::lock_guard lock(shared_.mutex);
    const DeviceMemory* memory = shared_.protocol.memory(deviceId);
    return memory ? memory->eeprom : std::vector<std::uint8_t>{};
}

std::string SimulatedDevice::intelHex(unsigned deviceId) const {
    // The two copies are taken under separate locks, so on a running device they may come from
    // different moments.
    return toIntelHex(programMemory(deviceId), eeprom(deviceId));
}

std::vector<FrameRecord> SimulatedDevice::frameLog() const {
    std::lock_guard lock(shared_.mutex);
    return shared_.protocol.frameLog();
}

std::vector<Violation> SimulatedDevice::safetyRecord() const {
    std::lock_guard lock(shared_.mutex);
    return shared_.protocol.safetyRecord();
}

std::vector<FollowUpFrame> SimulatedDevice::followUps() const {
    std::lock_guard lock(shared_.mutex);
    return shared_.protocol.followUps();
}

} // namespace kv::sim
