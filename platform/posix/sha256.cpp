#include "platform/sha256.h"

#include <openssl/evp.h>

namespace kv::platform {

std::optional<Sha256Digest> sha256Digest(std::span<const std::uint8_t> bytes) {
    // OpenSSL reads no byte of an empty range, but wants a pointer all the same.
    static constexpr std::uint8_t nothing = 0;
    Sha256Digest digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.empty() ? &nothing : bytes.data(), bytes.size(), digest.data(), &size,
                   EVP_sha256(), nullptr) != 1 ||
        size != digest.size())
        return std::nullopt;
    return digest;
}

} // namespace kv::platform
