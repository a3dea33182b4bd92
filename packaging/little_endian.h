#pragma once
// Windows' file formats store their numbers least significant byte first.
#include <cstdint>
#include <string>

namespace kv::packaging {

// Appends the low bytes (1 to 4) of value to out, least significant first.
inline void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int byte = 0; byte < bytes; ++byte)
        out.push_back(static_cast<char>((value >> (8 * byte)) & 0xFF));
}

} // namespace kv::packaging
