/*
 * Verifies an ECDSA P-256 signature over SHA-256 with OpenSSL. publicKeyOf builds an EVP_PKEY from
 * the raw public point, derOf turns the raw r and s into the DER encoding OpenSSL verifies, and
 * p256SignatureHolds hashes the message and checks it against both. A step that fails yields a
 * null key or an empty DER, and either ends as false.
 */
#include "platform/signature_check.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>
#include <vector>

namespace kv::platform {
namespace {

// Wraps a library free function as a unique_ptr deleter, so each OpenSSL object is freed on every
// return path.
template <auto Free> struct Freeing {
    template <typename T> void operator()(T* object) const { Free(object); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, Freeing<EVP_PKEY_free>>;

// The point's octets go in as they are, with the group named, and fromdata is asked for a public
// key only; any failure gives null.
KeyPointer publicKeyOf(std::span<const std::uint8_t, p256PointSize> point) {
    std::unique_ptr<OSSL_PARAM_BLD, Freeing<OSSL_PARAM_BLD_free>> build(OSSL_PARAM_BLD_new());
    if (!build ||
        !OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1",
                                         0) ||
        !OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(),
                                          point.size()))
        return nullptr;
    std::unique_ptr<OSSL_PARAM, Freeing<OSSL_PARAM_free>> parameters(
        OSSL_PARAM_BLD_to_param(build.get()));
    std::unique_ptr<EVP_PKEY_CTX, Freeing<EVP_PKEY_CTX_free>> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* key = nullptr;
    if (!parameters || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, parameters.get()) != 1)
        return nullptr;
    return KeyPointer(key);
}

// OpenSSL verifies the DER form of a signature; the package carries r and s as they are.
std::vector<unsigned char> derOf(std::span<const std::uint8_t, p256SignatureSize> signature) {
    std::unique_ptr<ECDSA_SIG, Freeing<ECDSA_SIG_free>> pair(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(signature.data(), 32, nullptr);
    BIGNUM* s = BN_bin2bn(signature.data() + 32, 32, nullptr);
    // set0 takes over r and s only when it succeeds; on this path they are still ours and freed
    // here, and BN_free accepts null.
    if (!pair || !r || !s || ECDSA_SIG_set0(pair.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return {};
    }
    // The first call, given null, only measures; the second writes into der and moves end past the
    // bytes it wrote.
    const int length = i2d_ECDSA_SIG(pair.get(), nullptr);
    if (length <= 0)
        return {};
    std::vector<unsigned char> der(static_cast<std::size_t>(length));
    unsigned char* end = der.data();
    i2d_ECDSA_SIG(pair.get(), &end);
    return der;
}

} // namespace

bool p256SignatureHolds(std::span<const std::uint8_t, p256PointSize> publicPoint,
                        std::span<const std::uint8_t> message,
                        std::span<const std::uint8_t, p256SignatureSize> signature) {
    const KeyPointer key = publicKeyOf(publicPoint);
    const std::vector<unsigned char> der = derOf(signature);
    std::unique_ptr<EVP_MD_CTX, Freeing<EVP_MD_CTX_free>> digest(EVP_MD_CTX_new());
    if (!key || der.empty() || !digest ||
        EVP_DigestVerifyInit(digest.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    // Only 1 is a holding signature; 0 is a mismatch and a negative value an error, and both give
    // false.
    return EVP_DigestVerify(digest.get(), der.data(), der.size(), message.data(), message.size()) ==
           1;
}

} // namespace kv::platform
