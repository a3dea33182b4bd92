#include "platform/usb_device_ids.h"

namespace kv::platform {
namespace {

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr std::size_t idDigits = 4;
// "VID_0403" and the separator after it.
constexpr std::size_t vendorFieldLength = 4 + idDigits + 1;

// The four hex digits after the field's name at the start of text ("VID_0403"), which
// the next field or the end of the hardware part must follow.
std::optional<std::uint16_t> idField(std::string_view text, std::string_view name) {
    if (text.size() < name.size() + idDigits)
        return std::nullopt;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (upperAscii(text[i]) != name[i])
            return std::nullopt;
    }
    std::uint16_t value = 0;
    for (const char c : text.substr(name.size(), idDigits)) {
        const char upper = upperAscii(c);
        int digit = 0;
        if (upper >= '0' && upper <= '9')
            digit = upper - '0';
        else if (upper >= 'A' && upper <= 'F')
            digit = upper - 'A' + 10;
        else
            return std::nullopt;
        value = static_cast<std::uint16_t>(value * 16 + digit);
    }
    const std::size_t end = name.size() + idDigits;
    if (end < text.size() && text[end] != '&' && text[end] != '+')
        return std::nullopt;
    return value;
}

} // namespace

std::optional<UsbIds> usbIdsOf(std::string_view instanceId) {
    const auto enumeratorEnd = instanceId.find('\\');
    if (enumeratorEnd == std::string_view::npos)
        return std::nullopt;
    std::string_view hardware = instanceId.substr(enumeratorEnd + 1);
    hardware = hardware.substr(0, hardware.find('\\'));
    const auto vendor = idField(hardware, "VID_");
    if (!vendor || hardware.size() < vendorFieldLength)
        return std::nullopt;
    const auto product = idField(hardware.substr(vendorFieldLength), "PID_");
    if (!product)
        return std::nullopt;
    return UsbIds{*vendor, *product};
}

} // namespace kv::platform
