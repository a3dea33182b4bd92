#pragma once
// The devices of the setup class "Ports" as SetupAPI lists them: the port dialog's
// listing and the USB adapter behind a COM port both start here.
#include <optional>
#include <string>
#include <windows.h>

#include <setupapi.h>

namespace kv::platform {

class DeviceInfoSet {
  public:
    explicit DeviceInfoSet(HDEVINFO set) : set_(set) {}
    ~DeviceInfoSet() {
        if (set_ != INVALID_HANDLE_VALUE)
            SetupDiDestroyDeviceInfoList(set_);
    }
    DeviceInfoSet(const DeviceInfoSet&) = delete;
    DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
    HDEVINFO get() const { return set_; }
    bool valid() const { return set_ != INVALID_HANDLE_VALUE; }

  private:
    HDEVINFO set_;
};

// The present members of the class; INVALID_HANDLE_VALUE when it cannot be listed.
HDEVINFO presentPorts();

// The "PortName" value of the device's hardware key; none when it cannot be read.
std::optional<std::string> portNameOf(HDEVINFO set, SP_DEVINFO_DATA& device);

} // namespace kv::platform
