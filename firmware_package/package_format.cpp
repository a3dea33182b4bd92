/*
 * Writes and reads the package layout from one description. signedPackageBytes puts the fields
 * down in order. readPackageLayout reads them back through a FieldReader whose cut-short flag,
 * once set, stays set, so every field is read in turn and truncation is checked once at the end.
 * Texts and blocks are preceded by little-endian lengths of 2 or 4 bytes. The file also holds the
 * label, file-name and key-check-message rules that both the packer and the reader use.
 */
#include "firmware_package/package_format.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kv::package {
namespace {

// Reads fields front to back; once a field runs past the end every later read fails too,
// so a reader checks once, at the end.
class FieldReader {
  public:
    explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Copies exactly into.size() bytes. On a short file the target is left as it was and nothing
    // is consumed.
    bool take(std::span<std::uint8_t> into) {
        if (!has(into.size()))
            return false;
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), into.size(), into.begin());
        at_ += into.size();
        return true;
    }
    // Little-endian: the bytes 0x34 0x12 at width 2 give 0x1234. Once the reader is cut short this
    // returns 0, which later reads then take as an empty length.
    std::uint64_t number(std::size_t width) {
        std::uint64_t value = 0;
        if (!has(width))
            return 0;
        for (std::size_t i = 0; i < width; ++i)
            value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
        at_ += width;
        return value;
    }
    // Returns an empty block when the length runs past the end, so a huge declared length
    // allocates nothing.
    std::vector<std::uint8_t> block(std::size_t length) {
        if (!has(length))
            return {};
        const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(at_);
        at_ += length;
        return {begin, begin + static_cast<std::ptrdiff_t>(length)};
    }
    bool cutShort() const { return cutShort_; }
    std::size_t position() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }

  private:
    // Compares the length with what is left, rather than at_ + length with the size, so a length
    // near the top of size_t cannot wrap. The flag is never cleared.
    bool has(std::size_t length) {
        if (cutShort_ || length > bytes_.size() - at_)
            cutShort_ = true;
        return !cutShort_;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool cutShort_ = false;
};

// Writes the lowest byte first, matching number(). Only the low width bytes of value are written.
void putNumber(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putBlock(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes,
              std::size_t lengthWidth) {
    putNumber(out, bytes.size(), lengthWidth);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A u16-length text; false when it is not a package label.
bool readText(FieldReader& reader, std::string& text) {
    // When the reader is cut short the length reads as 0 and the block comes back empty, so the
    // text is empty and also fails the label check.
    const auto length = static_cast<std::size_t>(reader.number(2));
    const std::vector<std::uint8_t> bytes = reader.block(length);
    text.assign(bytes.begin(), bytes.end());
    return isPackageLabel(text);
}

// A u32-length block; one longer than the file is cut short.
std::vector<std::uint8_t> readBlock(FieldReader& reader) {
    return reader.block(static_cast<std::size_t>(reader.number(4)));
}

} // namespace

LayoutReading readPackageLayout(std::span<const std::uint8_t> file) {
    LayoutReading reading;
    FieldReader reader(file);
    std::array<std::uint8_t, packageMagic.size()> magic{};
    // A file shorter than the magic and a file with a different magic are both reported as not a
    // package.
    if (!reader.take(magic) || magic != packageMagic) {
        reading.fault = LayoutFault::notAPackage;
        return reading;
    }
    reading.formatVersion = static_cast<std::uint16_t>(reader.number(2));
    if (reader.cutShort()) {
        reading.fault = LayoutFault::cutShort;
        return reading;
    }
    // Only version 1 is read. A lower number is taken as damage and a higher one as a newer
    // format, with the number kept for the message.
    if (reading.formatVersion != packageFormatVersion) {
        reading.fault = reading.formatVersion > packageFormatVersion ? LayoutFault::newerFormat
                                                                     : LayoutFault::malformed;
        return reading;
    }
    PackageContent& content = reading.layout.content;
    // Short reads from here on are not checked field by field; the sticky flag is looked at once,
    // after the signature.
    reader.take(content.keyCheck);
    content.madeAt = static_cast<std::int64_t>(reader.number(8));
    bool textsFit = readText(reader, content.name);
    // readText runs before the &&, so the release is read even when the name failed and the reader
    // stays aligned with the fields.
    textsFit = readText(reader, content.release) && textsFit;
    const auto imageCount = static_cast<std::size_t>(reader.number(2));
    // Each image takes at least its six slot bytes and three lengths: a count the file
    // cannot hold is cut short before anything is reserved for it.
    for (std::size_t i = 0; i < imageCount && !reader.cutShort(); ++i) {
        PackageImage image;
        image.row = static_cast<std::uint8_t>(reader.number(1));
        image.column = static_cast<std::uint8_t>(reader.number(1));
        image.plainImage = static_cast<std::int8_t>(reader.number(1));
        image.boardIndex = static_cast<std::uint8_t>(reader.number(1));
        image.prepCode = static_cast<std::uint8_t>(reader.number(1));
        image.followUp = static_cast<std::uint8_t>(reader.number(1));
        image.resetVector = readBlock(reader);
        image.programBytes = readBlock(reader);
        image.eepromBytes = readBlock(reader);
        content.images.push_back(std::move(image));
    }
    reader.take(reading.layout.signerKeyId);
    // The position after the key id: every byte before the signature. checkSignature verifies and
    // checkPackage hashes this prefix.
    reading.layout.signedLength = reader.position();
    reader.take(reading.layout.signature);
    // Truncation is reported ahead of the other faults, since a short file can also fail the label
    // check.
    if (reader.cutShort())
        reading.fault = LayoutFault::cutShort;
    else if (!textsFit || reader.left() != 0)
        reading.fault = LayoutFault::malformed;
    return reading;
}

std::vector<std::uint8_t> signedPackageBytes(const PackageContent& content, const KeyId& signer) {
    // Writes the fields in the order readPackageLayout reads them, stopping after the key id. The
    // signature over these bytes is appended by the signer.
    std::vector<std::uint8_t> out(packageMagic.begin(), packageMagic.end());
    putNumber(out, packageFormatVersion, 2);
    out.insert(out.end(), content.keyCheck.begin(), content.keyCheck.end());
    putNumber(out, static_cast<std::uint64_t>(content.madeAt), 8);
    putBlock(out, bytesOf(content.name), 2);
    putBlock(out, bytesOf(content.release), 2);
    putNumber(out, content.images.size(), 2);
    for (const PackageImage& image : content.images) {
        for (std::uint8_t field :
             {image.row, image.column, static_cast<std::uint8_t>(image.plainImage),
              image.boardIndex, image.prepCode, image.followUp})
            out.push_back(field);
        putBlock(out, image.resetVector, 4);
        putBlock(out, image.programBytes, 4);
        putBlock(out, image.eepromBytes, 4);
    }
    out.insert(out.end(), signer.begin(), signer.end());
    return out;
}

bool isPackageLabel(std::string_view text) {
    // Rejects the C0 control bytes, which include tab, CR and LF, and rejects DEL. Bytes 0x80 and
    // above pass, so UTF-8 text is taken, though its encoding is not checked.
    return !text.empty() && text.size() <= maximumTextLength &&
           std::ranges::none_of(text, [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

// Only the path's letters are lowered, against the lowercase extension, so "A.KVFW" matches. A
// path that is just ".kvfw" does not match, because the size test needs at least one character
// before it.
bool isPackageFileName(std::string_view path) {
    constexpr std::string_view extension = ".kvfw";
    return path.size() > extension.size() &&
           std::ranges::equal(
               path.substr(path.size() - extension.size()), extension,
               [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The key byte follows the text as one raw byte. keyCheckOf hashes this message and keeps the
// start of the digest.
std::vector<std::uint8_t> keyCheckMessage(std::uint8_t key) {
    constexpr std::string_view label = "Kestrovan firmware package scrambling key ";
    std::vector<std::uint8_t> message(label.begin(), label.end());
    message.push_back(key);
    return message;
}

} // namespace kv::package
