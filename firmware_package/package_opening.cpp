/*
 * Opens a firmware package in stages, each of which can refuse it with a fault and a sentence.
 * readPackageFile brings a file of bounded size into memory. checkPackage then reads the layout
 * and checks the signer and signature, the key check, the slots and the earliest date, in that
 * order, reporting the first failure. Once the layout has been read, the result carries the
 * content, signer and digest even when a later check refuses it. Small helpers test a path's kind
 * and its first bytes without reading the whole file.
 */
#include "firmware_package/package_opening.h"

#include "firmware_package/made_at.h"
#include "payload/follow_up_rule.h"
#include "payload/payload_catalogue.h"
#include "platform/file_path.h"
#include "platform/hex_digest.h"
#include "platform/sha256.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace kv::package {
namespace {

// Far above what a catalogue of every part's largest image needs in practice; a file
// larger than this is not read into memory at all.
constexpr std::uintmax_t largestPackageBytes = 64u << 20;

// A refusal carries no content, and layoutRead stays false.
OpenedPackage refused(PackageFault fault, std::string reason) {
    OpenedPackage opened;
    opened.fault = fault;
    opened.reason = std::move(reason);
    return opened;
}

// Maps each layout fault to its package fault. none is never passed in by checkPackage; it shares
// the damaged-file message with malformed.
OpenedPackage refusedLayout(const LayoutReading& reading) {
    switch (reading.fault) {
    case LayoutFault::notAPackage:
        return refused(PackageFault::notAPackage, "it is not a Kestrovan firmware package");
    case LayoutFault::newerFormat:
        return refused(PackageFault::newerFormat,
                       "it is a package of format " + std::to_string(reading.formatVersion) +
                           ", made for a newer Kestrovan; this one reads format " +
                           std::to_string(packageFormatVersion));
    case LayoutFault::cutShort:
        return refused(PackageFault::cutShort, "the file is cut short");
    case LayoutFault::malformed:
    case LayoutFault::none:
        break;
    }
    return refused(PackageFault::malformed, "the file is damaged");
}

// The key that signed the package, once its signature holds; else why not.
OpenedPackage checkSignature(std::span<const std::uint8_t> file, const PackageLayout& layout,
                             const PackageTrust& trust) {
    // An empty list is told apart from an unknown key so the message blames the build, not the
    // file.
    if (trust.keys.empty())
        return refused(PackageFault::noSignerTrusted,
                       "this build of Kestrovan trusts no package signer");
    // Looks the key up by its 32-byte id. The file names its signer; the public point comes only
    // from the trusted list.
    const auto key = std::ranges::find(trust.keys, layout.signerKeyId, &TrustedKey::id);
    if (key == trust.keys.end())
        return refused(PackageFault::unknownSigner, "it is signed by a key this build does not "
                                                    "trust (key id " +
                                                        keyIdText(layout.signerKeyId) + ")");
    // Verifies exactly the signedLength prefix, which includes the key id, so changing the id in
    // the file also breaks the signature.
    if (!platform::p256SignatureHolds(key->point, file.first(layout.signedLength),
                                      layout.signature))
        return refused(PackageFault::badSignature,
                       "its signature does not match its contents: the file was changed after "
                       "it was signed");
    return {};
}

std::string slotText(const PackageImage& image) {
    return "slot " + std::to_string(image.row) + " " + std::to_string(image.column);
}

// Every image fills a slot of the catalogue, no slot twice, with this build's follow-up.
OpenedPackage checkSlots(const PackageContent& content) {
    // The row and column pairs seen so far; insert reports false for a pair already present.
    std::set<std::pair<int, int>> filled;
    for (const PackageImage& image : content.images) {
        if (image.row >= catalogueRows || image.column >= pendingColumnCount)
            return refused(PackageFault::slotOutsideCatalogue,
                           "its image for " + slotText(image) + " is outside the catalogue");
        if (!filled.insert({image.row, image.column}).second)
            return refused(PackageFault::slotTwice, "it holds two images for " + slotText(image));
        // The follow-up must equal what this build's rule gives for the slot, so a package cannot
        // choose its own.
        if (image.followUp != followUpRuleOf(image.row, image.column))
            return refused(PackageFault::otherFollowUp,
                           "its image for " + slotText(image) +
                               " asks for a follow-up this Kestrovan does not run there");
    }
    return {};
}

} // namespace

OpenedPackage checkPackage(std::span<const std::uint8_t> file, const PackageTrust& trust) {
    LayoutReading reading = readPackageLayout(file);
    if (reading.fault != LayoutFault::none)
        return refusedLayout(reading);
    OpenedPackage opened = checkSignature(file, reading.layout, trust);
    // Each later check runs only while the fault is still none, so the first failure is the one
    // reported and its reason is kept.
    if (opened.fault == PackageFault::none &&
        reading.layout.content.keyCheck != keyCheckOf(trust.scrambleKey))
        opened = refused(PackageFault::otherScrambleKey,
                         "its images were scrambled with another key byte than this build's");
    if (opened.fault == PackageFault::none)
        opened = checkSlots(reading.layout.content);
    // notBefore is set only in builds with KESTROVAN_PACKAGE_NOT_BEFORE. The comparison is in
    // seconds, so a package made at 23:59 on the day before is refused.
    if (opened.fault == PackageFault::none && trust.notBefore &&
        reading.layout.content.madeAt < *trust.notBefore)
        opened =
            refused(PackageFault::madeTooEarly,
                    "it was made on " + madeOnText(reading.layout.content.madeAt) + ", before " +
                        madeOnText(*trust.notBefore) + ", the earliest this build takes");
    // Reached whether refused or not: the layout was read, so the content is kept to be shown,
    // while the fault keeps it from being used.
    opened.layoutRead = true;
    opened.content = std::move(reading.layout.content);
    opened.signer = reading.layout.signerKeyId;
    // Hashes signedLength bytes from the start, the same prefix the signature covers.
    opened.sha256 = platform::sha256Hex(file.data(), reading.layout.signedLength);
    return opened;
}

OpenedPackage readPackageFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path file = platform::filePath(path);
    std::error_code error;
    // With an error code, a missing path or anything other than a regular file yields an error
    // here rather than an exception.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return refused(PackageFault::unreadable, "it cannot be read (" + error.message() + ")");
    // Checked before the buffer is sized, so an oversized file allocates nothing. 64u << 20 is 64
    // MiB.
    if (size > largestPackageBytes)
        return refused(PackageFault::malformed, "it is larger than any firmware package");
    bytes.assign(static_cast<std::size_t>(size), 0);
    std::ifstream in(file, std::ios::binary);
    // A file that shrank after its size was taken fails the read. The peek for end of file catches
    // one that grew.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)) ||
        in.peek() != std::ifstream::traits_type::eof())
        return refused(PackageFault::unreadable, "it cannot be read whole");
    // On success, bytes holds the whole file and the result has fault none.
    return {};
}

// Opening a pipe or a device waits for its other end, and reading it takes what it
// holds: only a plain file is looked into.
bool beginsAsPackage(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(platform::filePath(path), error))
        return false;
    std::ifstream in(platform::filePath(path), std::ios::binary);
    std::array<char, packageMagic.size()> start{};
    // A file shorter than the magic fails the read and is reported as not a package.
    return in.read(start.data(), start.size()) &&
           std::equal(start.begin(), start.end(), packageMagic.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool isExistingFile(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(platform::filePath(path), error);
    // Errors and missing paths give false. Anything that is not a folder counts, not only regular
    // files.
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

OpenedPackage openPackageFile(const std::string& path, const PackageTrust& trust) {
    std::vector<std::uint8_t> bytes;
    if (OpenedPackage read = readPackageFile(path, bytes); read.fault != PackageFault::none)
        return read;
    return checkPackage(bytes, trust);
}

// Keeps the first keyCheckSize bytes of the digest. If sha256Digest yields nothing, the check
// stays value-initialised.
KeyCheck keyCheckOf(std::uint8_t key) {
    KeyCheck check{};
    if (const auto digest = platform::sha256Digest(keyCheckMessage(key)))
        std::copy_n(digest->begin(), check.size(), check.begin());
    return check;
}

std::string keyIdText(const KeyId& id) {
    // Only the first 8 of the 32 id bytes are shown.
    return platform::lowercaseHex(id.data(), 8);
}

} // namespace kv::package
