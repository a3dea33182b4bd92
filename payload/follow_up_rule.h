#pragma once
// What a chain-mode run does for a device whose image is done, by catalogue slot. Only
// the default images of the 16-bit parts (columns 6 and 7: commands) and of the
// PIC18F26K80 (column 9: a pause) have a follow-up. Header-only, so that the packer
// writes into a firmware package the follow-ups this rule gives.
#include <cstdint>

namespace kv {

inline constexpr std::uint8_t followUpNone = 0;
inline constexpr std::uint8_t followUpPause = 1;
inline constexpr std::uint8_t followUpCommands = 2;

constexpr std::uint8_t followUpRuleOf(std::int32_t row, std::int32_t column) {
    if (row != 0)
        return followUpNone;
    if (column == 6 || column == 7)
        return followUpCommands;
    return column == 9 ? followUpPause : followUpNone;
}

} // namespace kv
