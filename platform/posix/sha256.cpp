#include "platform/sha256.h"

#include "platform/hex_digest.h"

#include <openssl/evp.h>

namespace kv::platform {

std::string sha256Hex(const std::uint8_t* bytes, std::size_t length) {
    // OpenSSL reads no byte of an empty range, but wants a pointer all the same.
    static constexpr std::uint8_t nothing = 0;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(length ? bytes : &nothing, length, digest, &size, EVP_sha256(), nullptr) != 1)
        return {};
    return lowercaseHex(digest, size);
}

} // namespace kv::platform
