/*
 * Tells from the text of a device instance id whether it names a whole USB device and, if it does,
 * which serial number it carries.
 */
#include "platform/win/usb_instance_id.h"

namespace kv::platform {
namespace {

bool startsWithUsb(std::string_view id) {
    // The id must start with the three letters, in any case, followed by a backslash, as in
    // "usb\...".
    if (id.size() < 4 || id[3] != '\\')
        return false;
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return upper(id[0]) == 'U' && upper(id[1]) == 'S' && upper(id[2]) == 'B';
}

} // namespace

bool isUsbDeviceId(std::string_view instanceId) {
    if (!startsWithUsb(instanceId))
        return false;
    const std::string_view rest = instanceId.substr(4);
    // Only the part between the first and second backslash is searched, so an "&MI_" in the serial
    // part does not count.
    const std::string_view hardware = rest.substr(0, rest.find('\\'));
    return hardware.find("&MI_") == std::string_view::npos &&
           hardware.find("&mi_") == std::string_view::npos;
}

std::string serialOfUsbDeviceId(std::string_view instanceId) {
    const auto slash = instanceId.rfind('\\');
    // An id whose only backslash is the one at index 3 has no serial part.
    if (!isUsbDeviceId(instanceId) || slash <= 3)
        return {};
    const std::string_view last = instanceId.substr(slash + 1);
    return last.find('&') == std::string_view::npos ? std::string(last) : std::string();
}

} // namespace kv::platform
