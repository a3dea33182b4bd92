/*
 * Formats bytes as two lowercase hex digits each, and hashes a buffer straight into that form.
 */
#include "platform/hex_digest.h"

#include "platform/sha256.h"

namespace kv::platform {

std::string lowercaseHex(const std::uint8_t* bytes, std::size_t length) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (std::size_t i = 0; i < length; ++i) {
        // High nibble first: the byte 0xA7 gives 'a' then '7'.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::string sha256Hex(const std::uint8_t* bytes, std::size_t length) {
    const auto digest = sha256Digest({bytes, length});
    // An empty string when sha256Digest gives no digest.
    return digest ? lowercaseHex(digest->data(), digest->size()) : std::string();
}

} // namespace kv::platform
