#include "platform/usb_adapter.h"

#include "platform/port_map.h"
#include "platform/posix/tty_class.h"

#include <filesystem>
#include <fstream>

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

std::string firstLineOf(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

UsbAdapter usbAdapterOf(int comNumber) {
    const auto devicePath = resolveComName(comNumber);
    if (!devicePath)
        return {};
    std::error_code error;
    const fs::path device = fs::canonical(*devicePath, error);
    if (error || device.parent_path() != "/dev")
        return {};
    return usbAdapterIn("/sys/class/tty", device.filename().string());
}

UsbAdapter usbAdapterIn(const std::string& ttyClassDir, const std::string& ttyName) {
    std::error_code error;
    fs::path dir = fs::canonical(fs::path(ttyClassDir) / ttyName / "device", error);
    if (error)
        return {};
    // The USB device is the nearest folder above the tty's interface that has a vendor
    // id; its folder name is the bus and port path.
    for (; dir.has_relative_path(); dir = dir.parent_path()) {
        if (fs::exists(dir / "idVendor", error))
            return {firstLineOf(dir / "serial"), dir.filename().string()};
    }
    return {};
}

} // namespace kv::platform
