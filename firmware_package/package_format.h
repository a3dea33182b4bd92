#pragma once
// The layout of a firmware package (.kvfw): the images of a release, each for one
// catalogue slot, signed by its vendor. The packer writes it and the updater reads it
// with this one description, so the two cannot drift apart. Integers are little-endian.
//
//   magic           8 bytes  "KVFW\r\n\x1a\n" (a text transfer or a truncating copy
//                            shows as a damaged magic)
//   format version  u16      packageFormatVersion
//   key check       8 bytes  tells the scrambling key byte the images were made with,
//                            without writing it down (see keyCheckMessage)
//   made at         i64      seconds since 1970 UTC
//   name, release   u16 length + UTF-8 text each
//   image count     u16
//   each image      row u8, column u8, plain u8, board u8, prep u8, follow-up u8,
//                   reset vector, program bytes, EEPROM bytes: u32 length + bytes each
//   signer key id   32 bytes SHA-256 of the signing key's public point
//   signature       64 bytes ECDSA P-256 over SHA-256 of every byte before it, r then s
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::package {

inline constexpr std::array<std::uint8_t, 8> packageMagic = {'K',  'V',  'F',  'W',
                                                             '\r', '\n', 0x1A, '\n'};
inline constexpr std::uint16_t packageFormatVersion = 1;
inline constexpr std::size_t keyIdSize = 32;
inline constexpr std::size_t signatureSize = 64;
inline constexpr std::size_t keyCheckSize = 8;
// The longest name or release text; a label, not a document.
inline constexpr std::size_t maximumTextLength = 200;

using KeyId = std::array<std::uint8_t, keyIdSize>;
using Signature = std::array<std::uint8_t, signatureSize>;
using KeyCheck = std::array<std::uint8_t, keyCheckSize>;

// One catalogue record as the package carries it: the fields the build's own catalogue
// holds for a slot, program bytes scrambled as a build scrambles them.
struct PackageImage {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
    std::int8_t plainImage = 0;
    std::uint8_t boardIndex = 0;
    std::uint8_t prepCode = 0;
    std::uint8_t followUp = 0;
    std::vector<std::uint8_t> resetVector;
    std::vector<std::uint8_t> programBytes;
    std::vector<std::uint8_t> eepromBytes;
};

struct PackageContent {
    KeyCheck keyCheck{};
    std::int64_t madeAt = 0;
    std::string name;
    std::string release;
    std::vector<PackageImage> images;
};

struct PackageLayout {
    PackageContent content;
    KeyId signerKeyId{};
    Signature signature{};
    // The bytes the signature covers: the whole file but the signature itself.
    std::size_t signedLength = 0;
};

enum class LayoutFault {
    none,
    notAPackage, // no package magic
    newerFormat, // a format version this Kestrovan does not read
    cutShort,    // the file ends inside a field
    malformed,   // a field out of its range, or bytes after the signature
};

struct LayoutReading {
    LayoutFault fault = LayoutFault::none;
    // The format version the file names (for newerFormat).
    std::uint16_t formatVersion = 0;
    PackageLayout layout;
};

// Reads the layout of a whole file. Checks every length against what is left and the
// texts' lengths; the signature and the slots are checked by the caller.
LayoutReading readPackageLayout(std::span<const std::uint8_t> file);

// The bytes of a package up to and including the signer's key id: what is signed.
std::vector<std::uint8_t> signedPackageBytes(const PackageContent& content, const KeyId& signer);

// A name or release is shown in windows, logs and records: one line of printable text,
// 1 to maximumTextLength bytes. The packer writes no other and the reader takes no other.
bool isPackageLabel(std::string_view text);

// Whether a file's name marks it as a package: it ends in ".kvfw", in any letter case.
// The command line and the windows' drops take a file for a package by this alone.
bool isPackageFileName(std::string_view path);

// The message whose SHA-256 begins with the key check of key byte K. A check, not a
// secret: it keeps K out of the file's bytes, but 256 tries find it.
std::vector<std::uint8_t> keyCheckMessage(std::uint8_t key);

} // namespace kv::package
