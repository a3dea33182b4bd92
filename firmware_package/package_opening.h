#pragma once
// Opening a firmware package: everything is checked before any of it is used: its
// layout, that a trusted key signed every byte, that its images were scrambled with this
// build's key byte and that each fills a slot of the catalogue once, with the follow-up
// this build runs for it. A package that fails any check is refused whole, with the
// reason in words.
#include "firmware_package/package_format.h"
#include "firmware_package/trusted_keys.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv::package {

enum class PackageFault {
    none,
    unreadable,
    notAPackage,
    newerFormat,
    cutShort,
    malformed,
    noSignerTrusted,
    unknownSigner,
    badSignature,
    otherScrambleKey,
    slotOutsideCatalogue,
    slotTwice,
    otherFollowUp,
    madeTooEarly,
};

// What a package is checked against: the keys the program trusts and its key byte.
struct PackageTrust {
    std::span<const TrustedKey> keys;
    std::uint8_t scrambleKey = 0;
    // A build made with KESTROVAN_PACKAGE_NOT_BEFORE refuses a package made before the
    // start of that day (UTC): an older release cannot come back.
    std::optional<std::int64_t> notBefore;
};

// A package refused for its signature, its key byte or its slots was still read: what it
// says of itself can be shown, never used.
struct OpenedPackage {
    PackageFault fault = PackageFault::none;
    // Why it was refused, in words; empty when it was not.
    std::string reason;
    bool layoutRead = false;
    PackageContent content;
    KeyId signer{};
    // The SHA-256 of the signed part (every byte before the signature), lowercase hex:
    // the package's name in events and records, which a rewritten signature cannot
    // change.
    std::string sha256;
};

OpenedPackage checkPackage(std::span<const std::uint8_t> file, const PackageTrust& trust);
// Reads the file at path (UTF-8) whole into bytes; a refusal (unreadable, too large) or
// a package with no fault when it was read.
OpenedPackage readPackageFile(const std::string& path, std::vector<std::uint8_t>& bytes);
// Whether path (UTF-8) names a file that begins with the package magic: a package by its
// content, whatever its name.
bool beginsAsPackage(const std::string& path);
// Whether path names an existing file that is not a folder.
bool isExistingFile(const std::string& path);
// The file at path (UTF-8), read whole and checked.
OpenedPackage openPackageFile(const std::string& path, const PackageTrust& trust);

// The key check this build writes for key byte K, as its SHA-256 begins.
KeyCheck keyCheckOf(std::uint8_t key);

// A signer's key id as people compare it: its first 8 bytes in hexadecimal.
std::string keyIdText(const KeyId& id);

} // namespace kv::package
