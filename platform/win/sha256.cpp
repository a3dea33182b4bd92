/*
 * Computes SHA-256 with Windows CNG. It opens the provider, creates a hash object, feeds the input
 * in parts, and finishes into a fixed-size digest, destroying the handles it opened; any failed
 * step gives nullopt.
 */
#include "platform/sha256.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>

namespace kv::platform {

std::optional<Sha256Digest> sha256Digest(std::span<const std::uint8_t> bytes) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return std::nullopt;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool ok = BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    // BCrypt takes at most 4 GiB per call.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        // Each part holds at most 1 GiB (1u << 30), so a 3 GiB input takes three calls. An empty
        // input skips the loop and is hashed as empty.
        const ULONG part = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        ok = BCRYPT_SUCCESS(BCryptHashData(hash, const_cast<PUCHAR>(bytes.data() + done), part, 0));
        done += part;
    }
    Sha256Digest digest{};
    // The hash is finished only when every part was taken.
    ok = ok && BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), digest.size(), 0));
    if (hash)
        BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!ok)
        return std::nullopt;
    return digest;
}

} // namespace kv::platform
