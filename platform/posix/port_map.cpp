/*
 * Maps COM numbers to device paths. An entry named COM<n> in the port-map folder wins. Otherwise
 * the default rule gives COM1–32 to ttyS0–31, COM33–64 to ttyUSB0–31 and COM65–96 to ttyACM0–31.
 * defaultComNumberOf runs the rule backwards, and comPortIsPresent checks that the resolved path
 * is a character device.
 */
#include "platform/port_map.h"

#include "platform/config_home.h"

#include <cstdlib>
#include <sys/stat.h>

namespace kv::platform {
namespace {

struct DefaultRange {
    int firstCom;
    const char* devicePrefix;
};

// COM numbers the default rule gives each kind of Linux serial device, 32 of each.
constexpr DefaultRange defaultRanges[] = {
    {1, "ttyS"},
    {33, "ttyUSB"},
    {65, "ttyACM"},
};
constexpr int devicesPerRange = 32;

} // namespace

std::string portMapDir() {
    if (const char* dir = std::getenv("KESTROVAN_PORTS_DIR"); dir && *dir)
        return dir;
    return configHome() + "/kestrovan/ports";
}

std::optional<std::string> resolveComName(int comNumber) {
    if (comNumber < 1)
        return std::nullopt;
    const std::string link = portMapDir() + "/COM" + std::to_string(comNumber);
    struct stat info {};
    // This uses lstat, so an entry counts even when it is a dangling link; comPortIsPresent then
    // finds the port absent.
    if (lstat(link.c_str(), &info) == 0)
        return link;
    for (const auto& range : defaultRanges) {
        // For example, COM40 lies in [33, 65) and gives /dev/ttyUSB7.
        if (comNumber >= range.firstCom && comNumber < range.firstCom + devicesPerRange)
            return "/dev/" + std::string(range.devicePrefix) +
                   std::to_string(comNumber - range.firstCom);
    }
    return std::nullopt;
}

bool comPortIsPresent(int comNumber) {
    const auto path = resolveComName(comNumber);
    struct stat info {};
    return path && stat(path->c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

int defaultComNumberOf(const std::string& deviceName) {
    for (const auto& range : defaultRanges) {
        const std::string prefix = range.devicePrefix;
        if (deviceName.size() <= prefix.size() || deviceName.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = deviceName.substr(prefix.size());
        // Allowing at most two digits keeps stoi in range. For example, ttyACM3 gives 65 + 3 = 68,
        // while ttyS32 fails n < 32 and no other prefix matches, so it yields 0.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 2)
            continue;
        const int n = std::stoi(digits);
        if (n < devicesPerRange)
            return range.firstCom + n;
    }
    return 0;
}

} // namespace kv::platform
