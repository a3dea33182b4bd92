/*
 * Verifies an ECDSA P-256 signature over a message. It hashes the message with sha256Digest and
 * rewrites the uncompressed public point as a BCrypt public key blob. BCryptVerifySignature then
 * checks the fixed-size signature against the digest, and any failed step returns false.
 */
#include "platform/signature_check.h"

#include "platform/sha256.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <array>

namespace kv::platform {

bool p256SignatureHolds(std::span<const std::uint8_t, p256PointSize> publicPoint,
                        std::span<const std::uint8_t> message,
                        std::span<const std::uint8_t, p256SignatureSize> signature) {
    // A leading 0x04 marks an uncompressed point; any other form is refused.
    if (publicPoint[0] != 0x04)
        return false;
    const auto digest = sha256Digest(message);
    if (!digest)
        return false;
    // BCrypt takes a public key as its header and X and Y, without the point's 0x04.
    std::array<std::uint8_t, sizeof(BCRYPT_ECCKEY_BLOB) + 64> blob{};
    // 32 is the byte length of each coordinate, X and Y, which together fill the 64 bytes after
    // the header.
    const BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, 32};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&header), sizeof header, blob.begin());
    // The point's first byte is skipped, and its 64 coordinate bytes follow the header.
    std::copy(publicPoint.begin() + 1, publicPoint.end(), blob.begin() + sizeof header);
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0)))
        return false;
    BCRYPT_KEY_HANDLE key = nullptr;
    bool holds =
        BCRYPT_SUCCESS(BCryptImportKeyPair(algorithm, nullptr, BCRYPT_ECCPUBLIC_BLOB, &key,
                                           blob.data(), static_cast<ULONG>(blob.size()), 0));
    // A signature that does not match and a failed call both leave holds false.
    holds = holds && BCRYPT_SUCCESS(BCryptVerifySignature(
                         key, nullptr, const_cast<PUCHAR>(digest->data()),
                         static_cast<ULONG>(digest->size()), const_cast<PUCHAR>(signature.data()),
                         static_cast<ULONG>(signature.size()), 0));
    if (key)
        BCryptDestroyKey(key);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return holds;
}

} // namespace kv::platform
