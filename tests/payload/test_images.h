#pragma once
// Images of the tests' own for catalogue slots.
#include <cstdint>
#include <vector>

#include "payload/catalogue_slots.h"
#include "payload/key_rule.h"
#include "payload/program_scrambling.h"

namespace kv::test {

// `length` plain program bytes (a counting pattern) with the identification pair at
// `identOffset` when it fits.
inline std::vector<std::uint8_t> programWithIdent(std::int32_t length, std::int32_t identOffset,
                                                  std::uint8_t board, std::uint8_t prep) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    if (identOffset + 2 <= length) {
        bytes[static_cast<std::size_t>(identOffset)] = board;
        bytes[static_cast<std::size_t>(identOffset) + 1] = prep;
    }
    return bytes;
}

// A scrambled image for `column` made from plain program bytes, as the packer stores it.
inline ImageContent scrambledImage(std::int32_t column, std::vector<std::uint8_t> program) {
    ImageContent content;
    content.resetVector.assign(
        program.begin(),
        program.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(8, program.size())));
    scrambleProgramBytes(program, blockGeometryOfColumn(column), scrambleKey());
    content.programBytes = std::move(program);
    return content;
}

} // namespace kv::test
