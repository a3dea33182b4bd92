#include "platform/devices.h"

#include "platform/port_map.h"
#include "platform/posix/sysfs_usb.h"
#include "platform/posix/tty_class.h"

#include <filesystem>
#include <map>
#include <set>

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

// Kinds of tty a serial device can be, with the name Windows gives such a port when the
// device itself offers none.
struct TtyKind {
    const char* prefix;
    const char* genericName;
    bool isUsb;
};
constexpr TtyKind ttyKinds[] = {
    {"ttyUSB", "USB Serial Port", true},
    {"ttyACM", "USB Serial Device", true},
    {"ttyS", "Communications Port", false},
};

const TtyKind* kindOf(const std::string& ttyName) {
    for (const auto& kind : ttyKinds) {
        if (ttyName.starts_with(kind.prefix) && ttyName.size() > std::string(kind.prefix).size())
            return &kind;
    }
    return nullptr;
}

bool hasDriver(const fs::path& ttyDir) {
    std::error_code error;
    return fs::exists(ttyDir / "device" / "driver", error);
}

// The 8250 driver registers a fixed number of ttyS ports whether or not a UART answers
// behind them; a port without one reports type 0 (unknown).
bool uartIsPresent(const fs::path& ttyDir) {
    const std::string type = firstLineOf(ttyDir / "type");
    return !type.empty() && type.find_first_not_of('0') != std::string::npos &&
           type.find_first_not_of("0123456789") == std::string::npos;
}

// The product string of the USB device above the tty (the manufacturer's when the
// product has none), or the empty text when the tty is not on USB.
std::string usbName(const fs::path& ttyDir) {
    const auto usb = usbDeviceAbove(ttyDir);
    if (!usb)
        return {};
    const std::string product = firstLineOf(*usb / "product");
    return product.empty() ? firstLineOf(*usb / "manufacturer") : product;
}

struct Candidate {
    std::string devicePath;
    std::string friendlyName;
};

// A device's name without its COM suffix: the USB strings for an adapter, the generic
// name of its kind, or for anything else its device path.
std::string describe(const fs::path& ttyClassDir, const std::string& devicePath) {
    const fs::path path(devicePath);
    if (path.parent_path() == "/dev") {
        const std::string ttyName = path.filename().string();
        const fs::path ttyDir = ttyClassDir / ttyName;
        if (const TtyKind* kind = kindOf(ttyName)) {
            const std::string usb = kind->isUsb ? usbName(ttyDir) : std::string();
            return usb.empty() ? kind->genericName : usb;
        }
    }
    return "Serial device " + devicePath;
}

// COM numbers named by port-map entries. Every entry counts, since opening that name
// goes to the entry whatever it points at.
struct PortMapLinks {
    std::set<int> takenNumbers;
    std::map<std::string, int> numberOfTarget;
};

PortMapLinks readPortMap() {
    PortMapLinks links;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(portMapDir(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("COM") || name.size() > 6)
            continue;
        const std::string digits = name.substr(3);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
            digits[0] == '0')
            continue;
        const int number = std::stoi(digits);
        links.takenNumbers.insert(number);
        std::error_code statError;
        if (!fs::is_character_file(entry.path(), statError))
            continue;
        const std::string target = fs::canonical(entry.path(), statError).string();
        if (statError)
            continue;
        auto [place, added] = links.numberOfTarget.emplace(target, number);
        if (!added && number < place->second)
            place->second = number;
    }
    return links;
}

} // namespace

DeviceSet serialDevicesIn(const std::string& ttyClassDir) {
    const PortMapLinks links = readPortMap();
    std::map<int, std::string> devicePathOf;
    for (const auto& [target, number] : links.numberOfTarget)
        devicePathOf.emplace(number, target);

    std::error_code error;
    for (const auto& entry : fs::directory_iterator(ttyClassDir, error)) {
        const std::string ttyName = entry.path().filename().string();
        const TtyKind* kind = kindOf(ttyName);
        if (!kind || !hasDriver(entry.path()) || (!kind->isUsb && !uartIsPresent(entry.path())))
            continue;
        const std::string devicePath = "/dev/" + ttyName;
        const int number = defaultComNumberOf(ttyName);
        if (links.numberOfTarget.contains(devicePath) || number == 0 ||
            links.takenNumbers.contains(number))
            continue;
        devicePathOf.emplace(number, devicePath);
    }

    DeviceSet devices;
    for (const auto& [number, devicePath] : devicePathOf) {
        const std::string comName = "COM" + std::to_string(number);
        devices.push_back({comName, describe(ttyClassDir, devicePath) + " (" + comName + ")"});
    }
    return devices;
}

DeviceSet presentSerialDevices() {
    return serialDevicesIn("/sys/class/tty");
}

} // namespace kv::platform
