#pragma once
// The devices of the setup class "Ports" as SetupAPI lists them: the port dialog's
// listing, the USB adapter behind a COM port and its driver's settings all start here.
#include <optional>
#include <string>
#include <windows.h>

#include <setupapi.h>

#include <cfgmgr32.h>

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

// The member of set whose port name is COM<comNumber>; false when none is.
bool findPortDevice(HDEVINFO set, int comNumber, SP_DEVINFO_DATA& device);

// A text property of the device (SPDRP_FRIENDLYNAME, SPDRP_SERVICE, ...); empty when it
// has none.
std::string devicePropertyText(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property);

// The device's instance id ("USB\VID_0403&PID_6001\A10KZP3X"); empty when it cannot be
// read.
std::string instanceIdOf(DEVINST node);

} // namespace kv::platform
