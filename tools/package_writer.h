#pragma once
// A firmware package of a packed payload: its slots as package images (placeholders as
// the build's catalogue holds them), labelled, and signed with the vendor's key.
#include "tools/package_signing.h"
#include "tools/payload_pack.h"

#include <optional>
#include <string>
#include <vector>

namespace kv::pack {

struct PackageLabel {
    std::string name;
    std::string release;
    std::int64_t madeAt = 0;
};

// The package file's bytes; nothing, with why, for a label a package cannot carry or
// when signing fails.
std::optional<std::vector<std::uint8_t>> writePackage(const PackedPayload& payload,
                                                      std::uint8_t key, const PackageLabel& label,
                                                      const SigningKey& signer, std::string& why);

// The C++ source that gives a program the package signers it trusts (trusted_keys.h).
std::string trustedKeysSource(const std::vector<PublicPoint>& points);

} // namespace kv::pack
