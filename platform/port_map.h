#pragma once
// COM names to device paths. On POSIX a folder of links named COM1, COM2, ... (the port
// map) wins; otherwise COM1-32 are ttyS0-31, COM33-64 ttyUSB0-31, COM65-96 ttyACM0-31.
// On Windows COM<n> is the device \\.\COM<n>, and only resolveComName and
// comPortIsPresent exist.
#include <optional>
#include <string>

namespace kv::platform {

// KESTROVAN_PORTS_DIR, else ${XDG_CONFIG_HOME:-$HOME/.config}/kestrovan/ports.
std::string portMapDir();

// The device path COM<comNumber> stands for, or nothing when no rule names one.
std::optional<std::string> resolveComName(int comNumber);

// Whether COM<comNumber> names a serial device present now, without opening it (opening
// raises the modem lines, which resets many boards). POSIX: the resolved path is a
// character device; Windows: the system defines the device name.
bool comPortIsPresent(int comNumber);

// The COM number the default rule gives a device name such as "ttyUSB3", or 0.
int defaultComNumberOf(const std::string& deviceName);

} // namespace kv::platform
