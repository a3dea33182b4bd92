// A firmware package is used only whole: signed by a trusted key over every byte, made
// for this build's key byte, each image in a slot of its own with this build's
// follow-up. Every other file is refused with its own reason, and the firmware in use
// stays as it was.
#include "firmware_package/firmware_in_use.h"
#include "firmware_package/made_at.h"
#include "firmware_package/package_opening.h"
#include "firmware_package/program_trust.h"
#include "payload/catalogue_slots.h"
#include "payload/key_rule.h"
#include "payload/payload_catalogue.h"
#include "tests/firmware_package/package_maker.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <span>

namespace kv {
namespace {

using package::PackageFault;

// The keys of the whole program: making one takes a while.
const pack::SigningKey& signerKey() {
    // Function-local statics: each key is made on first use and then shared by every test in the
    // program.
    static const pack::SigningKey key = test::newSigningKey();
    return key;
}
// This key is never put in any trusted list, so packages it signs stand for a foreign signer.
const pack::SigningKey& strangerKey() {
    static const pack::SigningKey key = test::newSigningKey();
    return key;
}

// The fixture trusts only the signer's key; TearDown puts back the built-in firmware and empties
// the global trusted signers, so no test leaves a package in use for the next.
class PackageCheckTest : public ::testing::Test {
  protected:
    void TearDown() override {
        package::useBuiltInFirmware();
        package::trustPackageSigners({});
    }

    static package::PackageContent goodContent() {
        return test::contentFromBuild(scrambleKey(), 6);
    }
    // Every call builds and signs the content anew.
    static std::vector<std::uint8_t> goodFile() {
        return test::signedPackage(goodContent(), signerKey());
    }
    package::PackageTrust trust() const { return {trusted, scrambleKey()}; }

    std::vector<package::TrustedKey> trusted{test::trustedKeyOf(signerKey())};
    test::TempDir folder;
};

// Every field must survive packing and checking, and the reported signer must be the id of the
// signing key's public point.
TEST_F(PackageCheckTest, AGoodPackageIsReadWhole) {
    const auto file = goodFile();
    const package::OpenedPackage opened = package::checkPackage(file, trust());
    ASSERT_EQ(opened.fault, PackageFault::none) << opened.reason;
    const package::PackageContent expected = goodContent();
    EXPECT_EQ(opened.content.name, expected.name);
    EXPECT_EQ(opened.content.release, expected.release);
    EXPECT_EQ(opened.content.madeAt, expected.madeAt);
    ASSERT_EQ(opened.content.images.size(), expected.images.size());
    EXPECT_EQ(test::imageInSlot(opened.content, 0, 6).programBytes,
              test::imageInSlot(expected, 0, 6).programBytes);
    EXPECT_EQ(opened.signer, pack::keyIdOf(signerKey().publicPoint()));
    EXPECT_EQ(opened.sha256.size(), 64u);
}

// The order n of P-256, big-endian: (r, s) and (r, n - s) are both valid signatures.
constexpr std::array<std::uint8_t, 32> p256Order = {
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xBC, 0xE6, 0xFA, 0xAD, 0xA7, 0x17, 0x9E, 0x84, 0xF3, 0xB9, 0xCA, 0xC2, 0xFC, 0x63, 0x25, 0x51};

// The file with its signature's s replaced by n - s.
std::vector<std::uint8_t> highTwinOf(std::vector<std::uint8_t> file) {
    // s is the last 32 bytes of the file; n - s is done by schoolbook subtraction from the least
    // significant byte. For example, an order byte of 0x10 minus an s byte of 0x20 gives -16, so
    // the borrow is 1 and the stored byte is 240.
    const std::size_t at = file.size() - 32;
    int borrow = 0;
    for (int i = 31; i >= 0; --i) {
        const int difference = p256Order[static_cast<std::size_t>(i)] - file[at + i] - borrow;
        borrow = difference < 0 ? 1 : 0;
        file[at + i] = static_cast<std::uint8_t>(difference + 256 * borrow);
    }
    return file;
}

// The packer writes the low s; a package and its high-s twin (made by rewriting the
// signature, or by an older packer) both open, under one name.
TEST_F(PackageCheckTest, APackageAndItsHighSignatureTwinAreOnePackageAndThePackerWritesTheLow) {
    // Each of eight freshly signed packs is checked. Both s values have equal length and are
    // big-endian, so a lexicographic compare is a numeric one. Both files must open, and with the
    // same sha256.
    for (int pack = 0; pack < 8; ++pack) {
        const auto low = goodFile();
        const auto high = highTwinOf(low);
        const std::span<const std::uint8_t> lowS(low.end() - 32, low.end());
        const std::span<const std::uint8_t> highS(high.end() - 32, high.end());
        EXPECT_TRUE(std::ranges::lexicographical_compare(lowS, highS)) << "pack " << pack;
        const package::OpenedPackage first = package::checkPackage(low, trust());
        const package::OpenedPackage twin = package::checkPackage(high, trust());
        ASSERT_EQ(first.fault, PackageFault::none) << first.reason;
        ASSERT_EQ(twin.fault, PackageFault::none) << twin.reason;
        EXPECT_EQ(first.sha256, twin.sha256);
    }
}

// A package's signed "made at" as events, records, people and captions read it.
TEST(PackageMadeAt, ReadsAsUtcWithinTheCalendarAndAsSecondsOutsideIt) {
    // Each case gives one instant and its three expected renderings: ISO form, text form and the
    // day alone.
    struct Case {
        std::int64_t seconds;
        std::string iso, text, day;
    };
    // 3723 seconds is 1 h 2 min 3 s, which gives the 01:02:03 in the expected texts; -1 checks
    // times before the epoch; INT64_MAX lies outside the calendar and falls back to plain seconds
    // with " s".
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z", "1970-01-01 00:00:00 UTC", "1970-01-01"},
        {1797465600 + 3723, "2026-12-17T01:02:03Z", "2026-12-17 01:02:03 UTC", "2026-12-17"},
        {-1, "1969-12-31T23:59:59Z", "1969-12-31 23:59:59 UTC", "1969-12-31"},
        {INT64_MAX, "9223372036854775807 s", "9223372036854775807 s", "9223372036854775807 s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(package::madeAtIso(c.seconds), c.iso);
        EXPECT_EQ(package::madeAtText(c.seconds), c.text);
        EXPECT_EQ(package::madeOnText(c.seconds), c.day);
    }
}

// A build made with a first day takes the packages made on it or after, and names both
// days when it refuses an older one.
TEST_F(PackageCheckTest, ABuildWithAFirstDayRefusesAPackageMadeBeforeIt) {
    const auto file = goodFile(); // made at 2026-12-17 00:00:00 UTC
    package::PackageTrust later = trust();
    // 86400 seconds puts the first day one day after the package's made-at instant.
    later.notBefore = 1797465600 + 86400;
    const package::OpenedPackage refused = package::checkPackage(file, later);
    EXPECT_EQ(refused.fault, PackageFault::madeTooEarly);
    EXPECT_NE(refused.reason.find("made on 2026-12-17, before 2026-12-18"), std::string::npos)
        << refused.reason;
    package::PackageTrust sameDay = trust();
    // A first day equal to the made-at instant is accepted, so the bound includes its own first
    // second.
    sameDay.notBefore = 1797465600;
    EXPECT_EQ(package::checkPackage(file, sameDay).fault, PackageFault::none);
}

// The reader takes no label the packer would refuse: none empty, none that could drive
// a terminal or break a record's line.
TEST_F(PackageCheckTest, ANameOrReleaseThePackerWouldRefuseIsRefused) {
    // The labels are empty, a terminal escape sequence, a line break and DEL. Each is tried as the
    // name and as the release, and each file is properly signed, so the refusal must be malformed,
    // not a signature fault.
    for (const std::string& label : {std::string(), std::string("a\x1b[2Jb"),
                                     std::string("two\nlines"), std::string("del\x7f")}) {
        for (const bool inName : {true, false}) {
            package::PackageContent content = goodContent();
            (inName ? content.name : content.release) = label;
            const auto file = test::signedPackage(content, signerKey());
            EXPECT_EQ(package::checkPackage(file, trust()).fault, PackageFault::malformed)
                << ::testing::PrintToString(label) << (inName ? " as the name" : " as the release");
        }
    }
}

// A damaged or foreign file, made from a good one.
struct BadFile {
    std::string name;
    // Turns a good file into the bad one; reason is a piece the refusal message must contain.
    std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> make;
    PackageFault fault;
    std::string reason;
};

// gtest prints a parameter through this, so failures name the case instead of dumping its bytes.
void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

// Toggles the lowest bit of one byte; at() throws if the offset lies past the end.
std::vector<std::uint8_t> flipped(std::vector<std::uint8_t> bytes, std::size_t at) {
    bytes.at(at) ^= 0x01;
    return bytes;
}

// Truncates to the given length.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// Offsets into a version 1 file: magic 8, version 2, key check 8, made at 8, then the
// name's length and text.
constexpr std::size_t nameText = 8 + 2 + 8 + 8 + 2;
// The signer's id comes before the signature at the end of the file, so size - tailSize is the
// id's first byte. nameText is 8 + 2 + 8 + 8 + 2 = 28, the first byte of the name's text.
constexpr std::size_t tailSize = package::keyIdSize + package::signatureSize;

// Adds the bad-file parameter to the fixture, so TearDown's restore still runs after each case.
class BadPackageTest : public PackageCheckTest, public ::testing::WithParamInterface<BadFile> {};

// Each bad file is refused twice: by checking its bytes, and by loading it from disk through the
// program's own path. A null package in use means the build's firmware stays in use.
TEST_P(BadPackageTest, IsRefusedWithItsReasonAndLeavesTheFirmwareInUse) {
    const auto file = GetParam().make(goodFile());
    const package::OpenedPackage opened = package::checkPackage(file, trust());
    EXPECT_EQ(opened.fault, GetParam().fault) << opened.reason;
    EXPECT_NE(opened.reason.find(GetParam().reason), std::string::npos) << opened.reason;

    // Through the program's own path: the firmware in use stays the build's.
    package::trustPackageSigners(trusted);
    const std::string path = folder.path() + "/bad.kvfw";
    test::writeFile(path, file);
    EXPECT_EQ(package::useFirmwarePackageFile(path).fault, GetParam().fault);
    EXPECT_EQ(package::firmwarePackageInUse(), nullptr);
}

package::PackageContent
changedContent(const std::function<void(package::PackageContent&)>& change) {
    package::PackageContent content = test::contentFromBuild(scrambleKey(), 6);
    // The change is made before signing, so these files carry valid signatures and must be caught
    // by the later content checks.
    change(content);
    return content;
}

// Offset 1 lies in the magic and offset 12 in the key check. A cut at 5 leaves part of the magic
// and reads as not a package, while a cut at 9 keeps the magic and breaks the version, so it reads
// as cut short. The last lambda names each case after its BadFile name.
INSTANTIATE_TEST_SUITE_P(
    Files, BadPackageTest,
    ::testing::Values(
        BadFile{"NotAPackage", [](auto bytes) { return flipped(bytes, 1); },
                PackageFault::notAPackage, "not a Kestrovan firmware package"},
        BadFile{"ByteFlippedInTheName", [](auto bytes) { return flipped(bytes, nameText); },
                PackageFault::badSignature, "changed after it was signed"},
        BadFile{"ByteFlippedInTheKeyCheck", [](auto bytes) { return flipped(bytes, 12); },
                PackageFault::badSignature, "changed after it was signed"},
        BadFile{"ByteFlippedInAnImage", [](auto bytes) { return flipped(bytes, bytes.size() / 2); },
                PackageFault::badSignature, "changed after it was signed"},
        BadFile{"ByteFlippedInTheSignature",
                [](auto bytes) { return flipped(bytes, bytes.size() - 5); },
                PackageFault::badSignature, "changed after it was signed"},
        BadFile{"ByteFlippedInTheSignersId",
                [](auto bytes) { return flipped(bytes, bytes.size() - tailSize); },
                PackageFault::unknownSigner, "a key this build does not trust"},
        BadFile{"CutInTheMagic", [](auto bytes) { return cut(bytes, 5); },
                PackageFault::notAPackage, "not a Kestrovan firmware package"},
        BadFile{"CutInTheVersion", [](auto bytes) { return cut(bytes, 9); }, PackageFault::cutShort,
                "cut short"},
        BadFile{"CutInTheName", [](auto bytes) { return cut(bytes, nameText + 2); },
                PackageFault::cutShort, "cut short"},
        BadFile{"CutInAnImage", [](auto bytes) { return cut(bytes, bytes.size() / 2); },
                PackageFault::cutShort, "cut short"},
        BadFile{"CutInTheSignature", [](auto bytes) { return cut(bytes, bytes.size() - 1); },
                PackageFault::cutShort, "cut short"},
        BadFile{"BytesAfterTheSignature",
                [](auto bytes) {
                    // One extra byte after a complete signature is reported as damage, not as a
                    // cut.
                    bytes.push_back(0);
                    return bytes;
                },
                PackageFault::malformed, "damaged"},
        BadFile{"NewerFormat",
                [](auto bytes) {
                    // Byte 8 is the first byte of the version field, right after the 8-byte magic.
                    bytes[8] = 2;
                    return bytes;
                },
                PackageFault::newerFormat, "made for a newer Kestrovan; this one reads format 1"},
        BadFile{"UnknownSigner",
                [](auto) {
                    // Well-formed content for this build, signed by the key no test trusts.
                    return test::signedPackage(test::contentFromBuild(scrambleKey(), 6),
                                               strangerKey());
                },
                PackageFault::unknownSigner, "a key this build does not trust"},
        BadFile{"AnotherKeyByte",
                [](auto) {
                    // The cast wraps the key byte, so this stays a one-byte key that differs from
                    // the build's.
                    return test::signedPackage(
                        test::contentFromBuild(static_cast<std::uint8_t>(scrambleKey() + 1), 6),
                        signerKey());
                },
                PackageFault::otherScrambleKey, "another key byte"},
        BadFile{"ASlotTwice",
                [](auto) {
                    // The first image added a second time, so one slot has two images.
                    return test::signedPackage(changedContent([](auto& content) {
                                                   content.images.push_back(content.images.front());
                                               }),
                                               signerKey());
                },
                PackageFault::slotTwice, "two images for slot 0 "},
        BadFile{"ASlotOutsideTheCatalogue",
                [](auto) {
                    // Column 10 lies outside the catalogue.
                    return test::signedPackage(
                        changedContent([](auto& content) { content.images[0].column = 10; }),
                        signerKey());
                },
                PackageFault::slotOutsideCatalogue, "outside the catalogue"},
        BadFile{"AnotherFollowUp",
                [](auto) {
                    return test::signedPackage(changedContent([](auto& content) {
                                                   // A follow-up other than the build's own for that
                                                   // slot.
                                                   content.images[0].followUp = followUpPause;
                                               }),
                                               signerKey());
                },
                PackageFault::otherFollowUp, "follow-up this Kestrovan does not run"}),
    [](const auto& file) { return file.param.name; });

// With no trusted key at all the fault is noSignerTrusted, even though the file is signed by
// signerKey.
TEST_F(PackageCheckTest, ABuildThatTrustsNoSignerRefusesEveryPackage) {
    const package::OpenedPackage opened = package::checkPackage(goodFile(), {{}, scrambleKey()});
    EXPECT_EQ(opened.fault, PackageFault::noSignerTrusted);
    EXPECT_EQ(opened.reason, "this build of Kestrovan trusts no package signer");
}

TEST_F(PackageCheckTest, AnUnreadableFileIsRefused) {
    package::trustPackageSigners(trusted);
    // The file was never written, so it cannot be read.
    const auto opened = package::useFirmwarePackageFile(folder.path() + "/missing.kvfw");
    EXPECT_EQ(opened.fault, PackageFault::unreadable);
    EXPECT_NE(opened.reason.find("cannot be read"), std::string::npos) << opened.reason;
}

// The catalogue is built from the package in use, and from the build again after.
TEST_F(PackageCheckTest, TheCatalogueTakesThePackagesImagesUntilTheBuildsComeBack) {
    package::trustPackageSigners(trusted);
    const std::string path = folder.path() + "/good.kvfw";
    test::writeFile(path, goodFile());
    ASSERT_EQ(package::useFirmwarePackageFile(path).fault, PackageFault::none);
    ASSERT_NE(package::firmwarePackageInUse(), nullptr);
    EXPECT_EQ(package::firmwareInUseLabel(), "Test firmware 9.8.7");
    // The catalogue has to be rebuilt after the switch; its slots are filled from the firmware in
    // use when it is built.
    buildPayloadCatalogue();
    const package::PackageContent content = goodContent();
    const auto& expected = test::imageInSlot(content, 0, 6).programBytes;
    const PayloadImage& slot = payloadCatalogue[0][6];
    // programLength is an int32, hence the cast of the expected size.
    ASSERT_EQ(slot.programLength, static_cast<std::int32_t>(expected.size()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), slot.programBytes));

    // A refused package changes nothing.
    test::writeFile(path, cut(goodFile(), 100));
    // A truncated package is refused, and the package already in use stays in use.
    EXPECT_NE(package::useFirmwarePackageFile(path).fault, PackageFault::none);
    EXPECT_EQ(package::firmwareInUseLabel(), "Test firmware 9.8.7");

    package::useBuiltInFirmware();
    // After going back to the build's firmware and rebuilding, slot [0][6] must no longer hold the
    // package's bytes.
    buildPayloadCatalogue();
    EXPECT_FALSE(std::equal(expected.begin(), expected.end(), payloadCatalogue[0][6].programBytes));
}

} // namespace
} // namespace kv
