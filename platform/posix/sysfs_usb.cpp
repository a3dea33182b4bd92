/*
 * Reads sysfs attribute files and finds the USB device folder above a tty.
 */
#include "platform/posix/sysfs_usb.h"

#include <fstream>

namespace kv::platform {

namespace fs = std::filesystem;

// A missing file leaves the stream failed and the line empty.
std::string firstLineOf(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::optional<fs::path> usbDeviceAbove(const fs::path& ttyDir) {
    std::error_code error;
    // canonical follows the device link to the real device folder, whose parents lead up the bus.
    fs::path dir = fs::canonical(ttyDir / "device", error);
    if (error)
        return std::nullopt;
    // Walks up to the first folder holding idVendor and stops at the root.
    for (; dir.has_relative_path(); dir = dir.parent_path()) {
        if (fs::exists(dir / "idVendor", error))
            return dir;
    }
    return std::nullopt;
}

} // namespace kv::platform
