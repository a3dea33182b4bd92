#pragma once
// The package signers a program trusts: the public keys its build was given
// (KESTROVAN_TRUSTED_KEYS), compiled into each program on its own by kestrovan-pack, so
// that a test program can trust a key of the tests' while the shipped one does not.
#include "firmware_package/package_format.h"
#include "platform/signature_check.h"

#include <span>

namespace kv::package {

struct TrustedKey {
    KeyId id{};
    std::array<std::uint8_t, platform::p256PointSize> point{};
};

std::span<const TrustedKey> buildTrustedKeys();

} // namespace kv::package
