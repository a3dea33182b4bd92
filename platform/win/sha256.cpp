#include "platform/sha256.h"

#include "platform/hex_digest.h"

#include <windows.h>

#include <bcrypt.h>

namespace kv::platform {

std::string sha256Hex(const std::uint8_t* bytes, std::size_t length) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return {};
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool ok = BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    // BCrypt takes at most 4 GiB per call.
    for (std::size_t done = 0; ok && done < length;) {
        const ULONG part = static_cast<ULONG>(std::min<std::size_t>(length - done, 1u << 30));
        ok = BCRYPT_SUCCESS(BCryptHashData(hash, const_cast<PUCHAR>(bytes + done), part, 0));
        done += part;
    }
    std::uint8_t digest[32] = {};
    ok = ok && BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0));
    if (hash)
        BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return ok ? lowercaseHex(digest, sizeof digest) : std::string();
}

} // namespace kv::platform
