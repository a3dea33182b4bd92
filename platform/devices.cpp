/*
 * openDeviceSet copies either the list a living ListedDevices points at or this machine's present
 * devices. ListedDevices nest like a stack, each putting back the list that was active before it.
 */
#include "platform/devices.h"

namespace kv::platform {
namespace {
const DeviceSet* listedDevices = nullptr;
}

std::unique_ptr<DeviceSet> openDeviceSet() {
    return std::make_unique<DeviceSet>(listedDevices ? *listedDevices : presentSerialDevices());
}

std::optional<SerialDevice> deviceAt(const DeviceSet& set, std::size_t position) {
    if (position >= set.size())
        return std::nullopt;
    return set[position];
}

ListedDevices::ListedDevices(DeviceSet devices)
    : devices_(std::move(devices)), previous_(listedDevices) {
    // Must be destroyed in reverse order of construction, or listedDevices is left pointing at a
    // destroyed list.
    listedDevices = &devices_;
}

ListedDevices::~ListedDevices() {
    listedDevices = previous_;
}

} // namespace kv::platform
