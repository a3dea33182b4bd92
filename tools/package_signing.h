#pragma once
// The vendor's side of a firmware package's signature, with OpenSSL on the machine that
// packs: reading the keys (PEM files on the curve P-256, as `openssl` makes them) and
// signing. The private key is read here and nowhere else; no program that updates a
// device links this.
#include "firmware_package/package_format.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kv::pack {

using PublicPoint = std::array<std::uint8_t, 65>;

class SigningKey {
  public:
    // A P-256 private key from a PEM file; nothing, with why (the file not named in it),
    // for any other file. An encrypted key is opened with passphrase when one is given,
    // else with what OpenSSL asks on the terminal.
    static std::optional<SigningKey> read(const std::string& path, std::string& why,
                                          const std::optional<std::string>& passphrase = {});
    // A new key that never leaves memory: a signer of packages that only one run uses
    // (a benchmark, a fuzz target) and no build trusts. Nothing when OpenSSL fails.
    static std::optional<SigningKey> generate();
    ~SigningKey();
    SigningKey(SigningKey&&) noexcept;
    SigningKey& operator=(SigningKey&&) noexcept;

    const PublicPoint& publicPoint() const { return point_; }
    // r then s of an ECDSA signature of SHA-256(message); nothing when OpenSSL fails.
    std::optional<package::Signature> sign(std::span<const std::uint8_t> message) const;

  private:
    struct Key;
    SigningKey(std::unique_ptr<Key> key, const PublicPoint& point);
    std::unique_ptr<Key> key_;
    PublicPoint point_{};
};

// The public point of a P-256 public (or private) key in a PEM file; nothing, with why
// (the file not named in it), for any other file.
std::optional<PublicPoint> readPublicPoint(const std::string& path, std::string& why);

// SHA-256 of the public point: the id a package names its signer by.
package::KeyId keyIdOf(const PublicPoint& point);

// The key check of key byte K (the first bytes of SHA-256 of keyCheckMessage(K)).
package::KeyCheck keyCheckFor(std::uint8_t key);

} // namespace kv::pack
