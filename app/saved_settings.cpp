/*
 * Reads and writes named text values under a settings key chosen by an edition selector, and
 * converts the saved port between stored text and a 16-bit index. Each read or write looks up the
 * key afresh and passes it to the platform layer.
 */
#include "app/saved_settings.h"

#include "platform/settings.h"
#include "serial/decimal_text.h"

#include <array>

namespace kv {
namespace {

// The settings key of each edition selector, in selector order: A 0, B 1, C 2.
constexpr std::array<std::string_view, 3> editionKeys = {
    "Software\\TRV\\Kestrovan\\",
    "Software\\Holvinetra\\Upgrade\\",
    "Software\\Pentrix\\Loader\\",
};

// Only selectors 1 and 2 index the table directly; any other value, such as -1 or 3, falls back to
// entry 0, so the index never leaves the array.
std::string_view keyOf(int edition) {
    return edition == 1 || edition == 2 ? editionKeys[static_cast<std::size_t>(edition)]
                                        : editionKeys[0];
}

} // namespace

std::string readSetting(std::string_view valueName, int edition) {
    return platform::readStringValue(keyOf(edition), valueName);
}

void writeSetting(std::string_view valueName, std::string_view text, int edition) {
    platform::writeStringValue(keyOf(edition), valueName, text);
}

std::int16_t portIndexFromText(std::string_view text) {
    // The cast keeps the low 16 bits of the decimal value, e.g. 65541 becomes 5 and 40000 becomes
    // -25536.
    return static_cast<std::int16_t>(readDecimal(text));
}

std::string portIndexToText(std::int16_t portIndex) {
    return std::to_string(portIndex);
}

} // namespace kv
