#pragma once
// What this program checks a package against: the signers its build trusts, handed over
// once by the program's entry point (each program is linked with its own list), and the
// build's key byte, and the first day it takes packages from, when it was built with
// KESTROVAN_PACKAGE_NOT_BEFORE. Until then no signer is trusted.
#include "firmware_package/package_opening.h"

namespace kv::package {

void trustPackageSigners(std::span<const TrustedKey> keys);
PackageTrust programTrust();

} // namespace kv::package
