/*
 * Starts the simulated device behind --simulate. It first builds a device identity that the
 * build's default image suits, then lets the simulator options change it. It then makes a private
 * temporary port map, points this process's environment at that map, and starts the device on a
 * COM number. Running owns the map folder and the device together. Each failing step sets error_
 * and returns false, and only refused options set usageError_.
 */
#include "app/simulated_port.h"
#include "app/suited_identity.h"

#include "engine/engine_state.h"
#include "payload/image_selection.h"
#include "platform/file_path.h"
#include "platform/temp_dir.h"
#include "sim/devsim_options.h"
#include "sim/simulated_device.h"

#include <cstdlib>
#include <filesystem>

namespace kv {
namespace {

// A dsPIC33FJ64 device: the build's sample image for that column suits it.
constexpr std::uint8_t defaultDeviceCode = 0xFC;
constexpr std::uint8_t defaultBiosVersion = 9;

} // namespace

// Board index and preparation code come from the image selectImage picks for deviceCode in column
// 0, read with the engine's current scramble setting, so the device reports what an update of that
// image expects.
sim::Identity suitedSimulatedIdentity(std::uint8_t deviceCode) {
    sim::Identity identity;
    identity.deviceCode = deviceCode;
    identity.biosVersion = defaultBiosVersion;
    MemoryImage image;
    selectImage(deviceCode, 0, image);
    const Identification wanted =
        readImageIdentification(image, deviceCode, engine.scrambleEnabled);
    identity.boardIndex = wanted.boardIndex;
    identity.prepCode = wanted.prepCode;
    return identity;
}

struct SimulatedPort::Running {
    std::string mapDir;
    std::unique_ptr<sim::SimulatedDevice> device;

    // The device is destroyed before its port map folder is removed, and the error code absorbs a
    // failed removal so the destructor never throws.
    ~Running() {
        device.reset();
        std::error_code ignored;
        std::filesystem::remove_all(platform::filePath(mapDir), ignored);
    }
};

SimulatedPort::SimulatedPort() = default;

SimulatedPort::~SimulatedPort() = default;

bool SimulatedPort::start(const std::vector<std::string>& simulatorArguments) {
    sim::DevsimOptions options;
    // The suited identity is placed in the script before parsing, so the options can replace or
    // change it; with no options the script holds just that one device.
    options.config.script = {suitedSimulatedIdentity(defaultDeviceCode)};
    std::string why;
    auto status = sim::parseDevsimOptions(simulatorArguments, options, why);
    // A session of its own is refused here even when the options parse without error.
    if (status == sim::ParseStatus::Ok && options.ownTerminal) {
        status = sim::ParseStatus::Error;
        why = "--sim-own-terminal: only kestrovan-devsim starts a session of its own";
    }
    if (status != sim::ParseStatus::Ok) {
        error_ = status == sim::ParseStatus::Help
                     ? "--sim-help is not available here; see kestrovan-devsim --help"
                     : "simulator option refused: " + why;
        usageError_ = true;
        return false;
    }

    const auto folder = platform::makePrivateTempDir("kestrovan-simulate");
    if (!folder) {
        error_ = "cannot create a private port map for the simulated device";
        return false;
    }
    const std::string pattern = *folder;
    // running_ exists before the environment and device steps, so a failure in either still has
    // the folder removed when running_ is destroyed.
    running_ = std::make_unique<Running>();
    running_->mapDir = pattern;
    // The private map is this process's only port map, so nothing the user linked can
    // be shadowed or touched.
    if (!platform::setEnvironmentVariable("KESTROVAN_PORTS_DIR", pattern)) {
        error_ = "cannot point this run at the simulated device's port map";
        return false;
    }

    // A COM number of 0 in the options means none was given, and the first free number in the new
    // private map is taken instead.
    comNumber_ = options.comNumber != 0 ? options.comNumber : sim::firstFreeComNumber(pattern);
    running_->device = std::make_unique<sim::SimulatedDevice>(options.config);
    if (running_->device->start(comNumber_) != sim::StartResult::Ok) {
        error_ = "cannot start the simulated device";
        return false;
    }
    return true;
}

} // namespace kv
