#include "tools/package_signing.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kv::pack {
namespace {

template <auto Free> struct OpenSslFree {
    template <typename T> void operator()(T* object) const { Free(object); }
};
using KeyHandle = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY_free>>;

std::array<std::uint8_t, 32> sha256Of(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, 32> digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr);
    return digest;
}

// Tells an encrypted key from a file that is none: OpenSSL asks for a passphrase only
// for the first.
int noPassphrase(char*, int, int, void* asked) {
    *static_cast<bool*>(asked) = true;
    return -1;
}

// Why an encrypted private key could not be opened, or nothing when it is not encrypted.
std::optional<std::string> encryptedKeyFault(BIO* file,
                                             const std::optional<std::string>& passphrase) {
    BIO_reset(file);
    bool asked = false;
    KeyHandle retried(PEM_read_bio_PrivateKey(file, nullptr, &noPassphrase, &asked));
    if (!asked)
        return std::nullopt;
    if (passphrase)
        return "cannot be opened with the passphrase given (--sign-passphrase-file)";
    return "is encrypted and no passphrase was given: give it in a file with "
           "--sign-passphrase-file FILE, or run on a terminal";
}

// A key from a PEM file, private or public; nothing, with why (the file is not named).
KeyHandle readPem(const std::string& path, bool privateKey, std::string& why,
                  const std::optional<std::string>& passphrase = {}) {
    std::unique_ptr<BIO, OpenSslFree<BIO_free>> file(BIO_new_file(path.c_str(), "r"));
    if (!file) {
        why = "cannot be read";
        return nullptr;
    }
    // OpenSSL takes a passphrase given as its callback argument when no callback is.
    void* given = passphrase ? const_cast<char*>(passphrase->c_str()) : nullptr;
    KeyHandle key(privateKey ? PEM_read_bio_PrivateKey(file.get(), nullptr, nullptr, given)
                             : PEM_read_bio_PUBKEY(file.get(), nullptr, nullptr, nullptr));
    if (!key && privateKey) {
        if (auto fault = encryptedKeyFault(file.get(), passphrase)) {
            why = *fault;
            return nullptr;
        }
    }
    if (!key && !privateKey) {
        // A private key names its public key too, but it belongs on the release machine
        // alone: a build given one would carry it into its build folder and logs.
        BIO_reset(file.get());
        if (KeyHandle secret(PEM_read_bio_PrivateKey(file.get(), nullptr, nullptr, nullptr));
            secret) {
            why = "is a private key: give its public key (openssl ec -in KEY -pubout -out "
                  "PUBLIC.pem)";
            return nullptr;
        }
    }
    if (!key) {
        why = privateKey ? "is not a PEM private key" : "is not a PEM key";
        return nullptr;
    }
    char curve[64] = {};
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_EC ||
        !EVP_PKEY_get_utf8_string_param(key.get(), OSSL_PKEY_PARAM_GROUP_NAME, curve, sizeof curve,
                                        nullptr) ||
        std::strcmp(curve, "prime256v1") != 0) {
        why = "is not a key on the curve P-256 (prime256v1)";
        return nullptr;
    }
    return key;
}

std::optional<PublicPoint> pointOf(EVP_PKEY* key) {
    PublicPoint point{};
    std::size_t size = 0;
    if (EVP_PKEY_set_utf8_string_param(key, OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT,
                                       "uncompressed") != 1 ||
        EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, point.data(),
                                        point.size(), &size) != 1 ||
        size != point.size())
        return std::nullopt;
    return point;
}

} // namespace

struct SigningKey::Key {
    explicit Key(KeyHandle key) : handle(key.release()) {}
    ~Key() { EVP_PKEY_free(handle); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    EVP_PKEY* handle;
};

SigningKey::SigningKey(std::unique_ptr<Key> key, const PublicPoint& point)
    : key_(std::move(key)), point_(point) {}
SigningKey::~SigningKey() = default;
SigningKey::SigningKey(SigningKey&&) noexcept = default;
SigningKey& SigningKey::operator=(SigningKey&&) noexcept = default;

std::optional<SigningKey> SigningKey::read(const std::string& path, std::string& why,
                                           const std::optional<std::string>& passphrase) {
    KeyHandle key = readPem(path, true, why, passphrase);
    if (!key)
        return std::nullopt;
    const auto point = pointOf(key.get());
    if (!point) {
        why = "holds no public key that can be read";
        return std::nullopt;
    }
    return SigningKey(std::make_unique<Key>(std::move(key)), *point);
}

std::optional<SigningKey> SigningKey::generate() {
    KeyHandle key(EVP_EC_gen("P-256"));
    const auto point = key ? pointOf(key.get()) : std::nullopt;
    if (!point)
        return std::nullopt;
    return SigningKey(std::make_unique<Key>(std::move(key)), *point);
}

namespace {

// An ECDSA signature (r, s) has a twin (r, n - s) that holds as well. The packer writes
// the low one (s at most n / 2) only, so its packages are in one form; the reader still
// takes the high twin (packages made before), which anyone can make from a package: what
// names a release is the SHA-256 of the signed part, which the twins share, never the
// file's own digest.
BIGNUM* lowFormOf(const BIGNUM* s) {
    const std::unique_ptr<EC_GROUP, OpenSslFree<EC_GROUP_free>> group(
        EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    const std::unique_ptr<BIGNUM, OpenSslFree<BN_free>> half(BN_new());
    BIGNUM* low = BN_dup(s);
    if (!group || !half || !low || !BN_rshift1(half.get(), EC_GROUP_get0_order(group.get()))) {
        BN_free(low);
        return nullptr;
    }
    if (BN_cmp(low, half.get()) > 0 && !BN_sub(low, EC_GROUP_get0_order(group.get()), s)) {
        BN_free(low);
        return nullptr;
    }
    return low;
}

} // namespace

std::optional<package::Signature> SigningKey::sign(std::span<const std::uint8_t> message) const {
    std::unique_ptr<EVP_MD_CTX, OpenSslFree<EVP_MD_CTX_free>> context(EVP_MD_CTX_new());
    std::size_t length = 0;
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_->handle) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, message.data(), message.size()) != 1)
        return std::nullopt;
    std::vector<unsigned char> der(length);
    if (EVP_DigestSign(context.get(), der.data(), &length, message.data(), message.size()) != 1)
        return std::nullopt;
    const unsigned char* at = der.data();
    std::unique_ptr<ECDSA_SIG, OpenSslFree<ECDSA_SIG_free>> pair(
        d2i_ECDSA_SIG(nullptr, &at, static_cast<long>(length)));
    package::Signature signature{};
    const std::unique_ptr<BIGNUM, OpenSslFree<BN_free>> low(
        pair ? lowFormOf(ECDSA_SIG_get0_s(pair.get())) : nullptr);
    if (!low || BN_bn2binpad(ECDSA_SIG_get0_r(pair.get()), signature.data(), 32) != 32 ||
        BN_bn2binpad(low.get(), signature.data() + 32, 32) != 32)
        return std::nullopt;
    return signature;
}

std::optional<PublicPoint> readPublicPoint(const std::string& path, std::string& why) {
    KeyHandle key = readPem(path, false, why);
    if (!key)
        return std::nullopt;
    const auto point = pointOf(key.get());
    if (!point)
        why = "holds no public key that can be read";
    return point;
}

package::KeyId keyIdOf(const PublicPoint& point) {
    return sha256Of(point);
}

package::KeyCheck keyCheckFor(std::uint8_t key) {
    const auto digest = sha256Of(package::keyCheckMessage(key));
    package::KeyCheck check{};
    std::copy_n(digest.begin(), check.size(), check.begin());
    return check;
}

} // namespace kv::pack
