#include "station/station_simulation.h"

#include "app/suited_identity.h"
#include "engine/selected_image.h"
#include "platform/file_path.h"
#include "platform/temp_dir.h"
#include "sim/simulated_device.h"

#include <filesystem>

namespace kv {
namespace {

using namespace std::chrono_literals;

// dsPIC33FJ64 and PIC18F26K80: the build's two sample images suit them.
constexpr std::uint8_t simulatedCodes[] = {0xFC, 0x48};
constexpr int firstComNumber = 200;

sim::SimConfig configFor(std::uint8_t deviceCode) {
    sim::SimConfig config;
    config.script = {suitedSimulatedIdentity(deviceCode)};
    config.timing.lineTiming = true;
    config.timing.flashWriteDelay = 2ms;
    return config;
}

} // namespace

struct StationSimulation::Devices {
    std::vector<std::unique_ptr<sim::SimulatedDevice>> running;
};

StationSimulation::StationSimulation() : devices_(std::make_unique<Devices>()) {}

StationSimulation::~StationSimulation() {
    devices_->running.clear();
    if (!mapDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(platform::filePath(mapDir_), ignored);
    }
}

bool StationSimulation::start(int count) {
    const auto folder = platform::makePrivateTempDir("kestrovan-station");
    if (!folder) {
        error_ = "cannot create a private port map for the simulated devices";
        return false;
    }
    mapDir_ = *folder;
    // The workers inherit the private map: they see the simulated ports and nothing of
    // the user's own. The simulated ports' station locks are private too, so a simulated
    // COM200 never blocks (or is blocked by) a real one.
    if (!platform::setEnvironmentVariable("KESTROVAN_PORTS_DIR", mapDir_) ||
        !platform::setEnvironmentVariable("KESTROVAN_STATION_LOCK_DIR", mapDir_)) {
        error_ = "cannot point the workers at the simulated devices' port map";
        return false;
    }
    buildCatalogueForEngine();
    for (int i = 0; i < count; ++i) {
        const std::uint8_t code =
            simulatedCodes[static_cast<std::size_t>(i) % std::size(simulatedCodes)];
        auto device = std::make_unique<sim::SimulatedDevice>(configFor(code));
        const int comNumber = firstComNumber + i;
        if (device->start(comNumber) != sim::StartResult::Ok) {
            error_ = "cannot start simulated device " + std::to_string(i + 1);
            return false;
        }
        devices_->running.push_back(std::move(device));
        comNumbers_.push_back(comNumber);
    }
    return true;
}

} // namespace kv
