// Feeds arbitrary bytes to the firmware package reader and to the whole check a Kestrovan
// makes before it uses a package (with this build's key byte 0x5A), in two ways.
// As a file, whatever the bytes:
//   - a layout that reads writes back to exactly those bytes (nothing skipped, read
//     twice or read from outside the file) and holds no text longer than a package's;
//   - checkPackage refuses whatever the layout refuses, with the matching fault and a
//     reason, and every package this target did not sign: for its unknown signer, or
//     for trusting none when no signer is trusted.
// As the fields of a package, which the writer lays out: they must read back as they
// were, refused only for a text that is not a label. Mutated files seldom reach such edges (a
// text of the longest length plus one byte); drawn fields reach them at once.
// The file's content and the fields are both signed anew by the target's own key, made
// when it starts and trusted, so that the fuzzer's changes reach the key byte and slot
// checks behind the signature: a package those pass holds only images that fill a
// catalogue slot once, with the follow-up this build runs there, and a refusal names
// the check that failed.
#include "firmware_package/package_format.h"
#include "firmware_package/package_opening.h"
#include "payload/follow_up_rule.h"
#include "payload/payload_catalogue.h"
#include "tools/package_signing.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using kv::package::LayoutFault;
using kv::package::PackageFault;

constexpr std::uint8_t buildScrambleKey = 0x5A;

struct OwnSigner {
    kv::pack::SigningKey key;
    kv::package::TrustedKey trusted;
};

const OwnSigner& ownSigner() {
    static const OwnSigner signer = [] {
        auto key = kv::pack::SigningKey::generate();
        if (!key)
            std::abort();
        kv::package::TrustedKey trusted;
        trusted.id = kv::pack::keyIdOf(key->publicPoint());
        trusted.point = key->publicPoint();
        return OwnSigner{std::move(*key), trusted};
    }();
    return signer;
}

// The fault checkPackage gives for each fault of the layout.
using FaultOfLayout = std::pair<LayoutFault, PackageFault>;
constexpr FaultOfLayout faultsOfLayout[] = {
    {LayoutFault::notAPackage, PackageFault::notAPackage},
    {LayoutFault::newerFormat, PackageFault::newerFormat},
    {LayoutFault::cutShort, PackageFault::cutShort},
    {LayoutFault::malformed, PackageFault::malformed},
};

PackageFault faultOfLayout(LayoutFault fault) {
    const auto* found = std::ranges::find(faultsOfLayout, fault, &FaultOfLayout::first);
    return found == std::end(faultsOfLayout) ? PackageFault::none : found->second;
}

bool textsFit(const kv::package::PackageContent& content) {
    return kv::package::isPackageLabel(content.name) &&
           kv::package::isPackageLabel(content.release);
}

bool layoutIsSound(std::span<const std::uint8_t> file, const kv::package::PackageLayout& layout) {
    if (layout.signedLength + kv::package::signatureSize != file.size())
        return false;
    const std::vector<std::uint8_t> written =
        kv::package::signedPackageBytes(layout.content, layout.signerKeyId);
    const auto signature = file.last(kv::package::signatureSize);
    return std::ranges::equal(written, file.first(layout.signedLength)) &&
           std::ranges::equal(layout.signature, signature) && textsFit(layout.content);
}

bool sameContent(const kv::package::PackageContent& a, const kv::package::PackageContent& b) {
    return a.keyCheck == b.keyCheck && a.madeAt == b.madeAt && a.name == b.name &&
           a.release == b.release &&
           std::ranges::equal(a.images, b.images, [](const auto& x, const auto& y) {
               return x.row == y.row && x.column == y.column && x.plainImage == y.plainImage &&
                      x.boardIndex == y.boardIndex && x.prepCode == y.prepCode &&
                      x.followUp == y.followUp && x.resetVector == y.resetVector &&
                      x.programBytes == y.programBytes && x.eepromBytes == y.eepromBytes;
           });
}

bool isSha256Hex(const std::string& text) {
    return text.size() == 64 && std::ranges::all_of(text, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// What holds of every answer: a reason exactly when refused, and what was read is what
// the layout holds.
bool answerIsSound(const kv::package::OpenedPackage& opened,
                   const kv::package::LayoutReading& reading) {
    if ((opened.fault == PackageFault::none) != opened.reason.empty())
        return false;
    if (reading.fault != LayoutFault::none)
        return opened.fault == faultOfLayout(reading.fault) && !opened.layoutRead;
    return opened.layoutRead && opened.signer == reading.layout.signerKeyId &&
           sameContent(opened.content, reading.layout.content) && isSha256Hex(opened.sha256);
}

bool imagesFillSlotsOnce(const kv::package::PackageContent& content) {
    std::set<std::pair<int, int>> filled;
    return std::ranges::all_of(content.images, [&](const kv::package::PackageImage& image) {
        return image.row < kv::catalogueRows && image.column < kv::pendingColumnCount &&
               filled.insert({image.row, image.column}).second &&
               image.followUp == kv::followUpRuleOf(image.row, image.column);
    });
}

// The package's content signed by the target's own key; nothing when signing fails.
std::optional<std::vector<std::uint8_t>> signedAnew(const kv::package::PackageContent& content) {
    const OwnSigner& signer = ownSigner();
    std::vector<std::uint8_t> bytes = kv::package::signedPackageBytes(content, signer.trusted.id);
    const auto signature = signer.key.sign(bytes);
    if (!signature)
        return std::nullopt;
    bytes.insert(bytes.end(), signature->begin(), signature->end());
    return bytes;
}

bool resignedCheckIsSound(const kv::package::PackageContent& content,
                          const kv::package::PackageTrust& trust) {
    const auto bytes = signedAnew(content);
    if (!bytes)
        return false;
    const kv::package::LayoutReading reading = kv::package::readPackageLayout(*bytes);
    const kv::package::OpenedPackage opened = kv::package::checkPackage(*bytes, trust);
    if (reading.fault != LayoutFault::none || !answerIsSound(opened, reading))
        return false;
    const bool keyByteMatches = content.keyCheck == kv::package::keyCheckOf(buildScrambleKey);
    switch (opened.fault) {
    case PackageFault::none:
        return keyByteMatches && imagesFillSlotsOnce(content);
    case PackageFault::otherScrambleKey:
        return !keyByteMatches;
    case PackageFault::slotOutsideCatalogue:
    case PackageFault::slotTwice:
    case PackageFault::otherFollowUp:
        return keyByteMatches && !imagesFillSlotsOnce(content);
    default:
        return false;
    }
}

// The fields of an image, drawn so that the slot checks are met about as often as not:
// a column up to the first one outside the catalogue, and as often the follow-up this
// build runs there as any other byte.
kv::package::PackageImage imageOfFields(FuzzedDataProvider& fields) {
    kv::package::PackageImage image;
    image.row = fields.ConsumeIntegral<std::uint8_t>();
    image.column = fields.ConsumeIntegralInRange<std::uint8_t>(0, kv::pendingColumnCount);
    image.plainImage = fields.ConsumeIntegral<std::int8_t>();
    image.boardIndex = fields.ConsumeIntegral<std::uint8_t>();
    image.prepCode = fields.ConsumeIntegral<std::uint8_t>();
    image.followUp = fields.ConsumeBool() ? kv::followUpRuleOf(image.row, image.column)
                                          : fields.ConsumeIntegral<std::uint8_t>();
    for (auto* block : {&image.resetVector, &image.programBytes, &image.eepromBytes})
        *block = fields.ConsumeBytes<std::uint8_t>(fields.ConsumeIntegralInRange(0, 64));
    return image;
}

// A text up to a little past the longest label, so both sides of the limit come up
// often; as often as not with its control bytes made printable, so that drawn packages
// reach the checks behind a sound layout.
std::string labelOfFields(FuzzedDataProvider& fields) {
    const bool printable = fields.ConsumeBool();
    std::string text = fields.ConsumeRandomLengthString(kv::package::maximumTextLength + 2);
    if (printable)
        std::ranges::replace_if(
            text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '.');
    return text;
}

// The input taken as the fields of a package: written, it must read back as it was,
// refused only for a text that is not a label; signed, it must pass or fail the checks behind the
// signature as its fields say.
bool writtenFieldsAreSound(std::span<const std::uint8_t> input,
                           const kv::package::PackageTrust& trust) {
    FuzzedDataProvider fields(input.data(), input.size());
    kv::package::PackageContent content;
    if (fields.ConsumeBool())
        content.keyCheck = kv::package::keyCheckOf(buildScrambleKey);
    else
        fields.ConsumeData(content.keyCheck.data(), content.keyCheck.size());
    content.madeAt = fields.ConsumeIntegral<std::int64_t>();
    content.name = labelOfFields(fields);
    content.release = labelOfFields(fields);
    const int imageCount = fields.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < imageCount; ++i)
        content.images.push_back(imageOfFields(fields));
    kv::package::KeyId signer{};
    kv::package::Signature signature{};
    fields.ConsumeData(signer.data(), signer.size());
    fields.ConsumeData(signature.data(), signature.size());

    std::vector<std::uint8_t> file = kv::package::signedPackageBytes(content, signer);
    file.insert(file.end(), signature.begin(), signature.end());
    const kv::package::LayoutReading reading = kv::package::readPackageLayout(file);
    if (!textsFit(content))
        return reading.fault == LayoutFault::malformed;
    return reading.fault == LayoutFault::none && sameContent(reading.layout.content, content) &&
           reading.layout.signerKeyId == signer && reading.layout.signature == signature &&
           reading.layout.signedLength + signature.size() == file.size() &&
           resignedCheckIsSound(content, trust);
}

// The input as a file: its layout, its check with the target's key and with none, and
// the check of its content signed anew.
bool readBytesAreSound(std::span<const std::uint8_t> file, const kv::package::PackageTrust& trust) {
    const kv::package::LayoutReading reading = kv::package::readPackageLayout(file);
    if (reading.fault == LayoutFault::none && !layoutIsSound(file, reading.layout))
        return false;
    if (reading.fault == LayoutFault::newerFormat &&
        reading.formatVersion <= kv::package::packageFormatVersion)
        return false;

    const kv::package::OpenedPackage opened = kv::package::checkPackage(file, trust);
    const bool signedByUs = reading.layout.signerKeyId == ownSigner().trusted.id;
    const PackageFault signatureFault =
        signedByUs ? PackageFault::badSignature : PackageFault::unknownSigner;
    if (!answerIsSound(opened, reading) ||
        (reading.fault == LayoutFault::none && opened.fault != signatureFault))
        return false;

    const kv::package::OpenedPackage untrusted =
        kv::package::checkPackage(file, {{}, trust.scrambleKey});
    if (!answerIsSound(untrusted, reading) ||
        (reading.fault == LayoutFault::none && untrusted.fault != PackageFault::noSignerTrusted))
        return false;
    return reading.fault != LayoutFault::none ||
           resignedCheckIsSound(reading.layout.content, trust);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const kv::package::PackageTrust trust{{&ownSigner().trusted, 1}, buildScrambleKey};
    if (!readBytesAreSound(input, trust) || !writtenFieldsAreSound(input, trust))
        std::abort();
    return 0;
}
