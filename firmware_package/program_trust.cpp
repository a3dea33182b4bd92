#include "firmware_package/program_trust.h"

#include "payload/key_rule.h"

namespace kv::package {
namespace {

std::span<const TrustedKey> trustedSigners;

} // namespace

void trustPackageSigners(std::span<const TrustedKey> keys) {
    trustedSigners = keys;
}

PackageTrust programTrust() {
    return {trustedSigners, scrambleKey()};
}

} // namespace kv::package
