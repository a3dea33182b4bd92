/*
 * Gives the per-address key byte, or zero when scrambling is disabled.
 */
#include "payload/key_rule.h"

namespace kv {

std::uint8_t keyByte(std::int32_t address, std::uint8_t enabled) {
    return enabled != 0 ? keyByteWith(scrambleKey(), address) : 0;
}

} // namespace kv
