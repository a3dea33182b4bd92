/*
 * Reads, checks and describes firmware packages named on the command line.
 * useFirmwareFromCommandLine reads the file into one byte buffer, optionally compares the signed
 * part's SHA-256 with the digest a station passed, and only then hands the same bytes to
 * useFirmwarePackageBytes, returning a reason string at the first refusal. describeFirmwarePackage
 * opens the file against programTrust, prints the header and one block per image whenever the
 * layout could be read, refused or not, and returns 0 or exitUsage. Both paths share refusalText
 * for their error line.
 */
#include "app/firmware_choice.h"

#include "app/headless_run.h"
#include "engine/device_table.h"
#include "firmware_package/firmware_in_use.h"
#include "firmware_package/made_at.h"
#include "firmware_package/program_trust.h"
#include "payload/identification_names.h"
#include "payload/image_selection.h"
#include "payload/program_scrambling.h"
#include "platform/escaped_controls.h"
#include "platform/sha256.h"

namespace kv {
namespace {

// The parts a catalogue column serves, as the device table names them.
std::string partsOfColumn(int column) {
    std::string parts;
    // Every one-byte code from 0 to 0xFF is tried, so each row the device table holds is seen
    // once; rows of other columns are skipped, and matching parts P and Q come out as "P / Q".
    for (int code = 0; code <= 0xFF; ++code) {
        const DeviceRow* row = findDeviceRow(static_cast<std::uint8_t>(code));
        if (!row || row->column != column)
            continue;
        if (!parts.empty())
            parts += " / ";
        parts += row->part;
    }
    // A column that no row names gets "(no part)" rather than an empty field.
    return parts.empty() ? "(no part)" : parts;
}

// The identification an image carries: in its program bytes where it is scrambled, else
// in its record.
Identification identificationOf(const package::PackageImage& image) {
    // A plain image carries its identification in its record fields, not in its program bytes.
    if (image.plainImage)
        return {image.boardIndex, image.prepCode};
    // A column with two bytes per address reads the identification at wordIdentOffset; any other
    // width uses pic18IdentOffset.
    const std::int32_t offset = blockGeometryOfColumn(image.column).bytesPerAddress == 2
                                    ? wordIdentOffset
                                    : pic18IdentOffset;
    return identificationAt(image.programBytes.data(),
                            static_cast<std::int32_t>(image.programBytes.size()), offset, 1);
}

void describeImage(const package::PackageImage& image, std::FILE* out) {
    std::fprintf(out, "  slot %u %u: %s\n", image.row, image.column,
                 partsOfColumn(image.column).c_str());
    // A program of zero or one byte is reported as "no image", and no identification, size or hash
    // is printed for it.
    if (image.programBytes.size() <= 1) {
        std::fprintf(out, "    no image\n");
        return;
    }
    const Identification id = identificationOf(image);
    std::fprintf(out, "    board %u (%s), preparation 0x%02X\n", id.boardIndex,
                 boardNameOf(id.boardIndex), id.prepCode);
    std::fprintf(out, "    program %zu bytes%s, EEPROM %zu bytes\n", image.programBytes.size(),
                 image.plainImage ? " (plain)" : "", image.eepromBytes.size());
    // The digest covers programBytes exactly as stored, so for a scrambled image it is not the
    // digest of the unscrambled program.
    std::fprintf(out, "    SHA-256 %s (program bytes as the package holds them)\n",
                 platform::sha256Hex(image.programBytes.data(), image.programBytes.size()).c_str());
}

} // namespace

std::string refusalText(const std::string& path, const std::string& reason) {
    // Only the path goes through escapedControls; the reason is appended as given.
    return "kestrovan: " + escapedControls(path) + ": the firmware package is refused: " + reason;
}

std::string refusalText(const std::string& path, const package::OpenedPackage& opened) {
    return refusalText(path, opened.reason);
}

std::optional<std::string>
useFirmwareFromCommandLine(const std::string& path,
                           const std::optional<std::string>& expectedSignedSha256) {
    std::vector<std::uint8_t> bytes;
    package::OpenedPackage opened = package::readPackageFile(path, bytes);
    // A file that cannot be read or fails its own checks is refused before any digest is compared.
    if (opened.fault != package::PackageFault::none)
        return opened.reason;
    // Compared before the package is used: a worker never programs another release than
    // the one its station checked, even for a moment.
    if (expectedSignedSha256) {
        // The same bytes are checked again only to learn the signed part's digest; when the layout
        // cannot be read no comparison is made and useFirmwarePackageBytes decides.
        const package::OpenedPackage read = package::checkPackage(bytes, package::programTrust());
        if (read.layoutRead && read.sha256 != *expectedSignedSha256) {
            return "it is not the package the station checked (signed part SHA-256 " + read.sha256 +
                   ", the station checked " + *expectedSignedSha256 + ")";
        }
    }
    // This is the only call that puts the package in use, so a digest mismatch above leaves no
    // package in use.
    opened = package::useFirmwarePackageBytes(bytes);
    if (opened.fault == package::PackageFault::none)
        return std::nullopt;
    return opened.reason;
}

int describeFirmwarePackage(const std::string& path, std::FILE* out, std::FILE* errors) {
    const package::OpenedPackage opened = package::openPackageFile(path, package::programTrust());
    // A refused package is still described when its layout was read, so an operator sees what the
    // file claims.
    if (opened.layoutRead) {
        const package::PackageContent& content = opened.content;
        std::fprintf(out, "Package:  %s\n", escapedControls(content.name).c_str());
        std::fprintf(out, "Release:  %s\n", escapedControls(content.release).c_str());
        std::fprintf(out, "Made:     %s\n", package::madeAtText(content.madeAt).c_str());
        // Before its signature holds, the key id is only what the file claims.
        const bool signatureHeld = opened.fault != package::PackageFault::noSignerTrusted &&
                                   opened.fault != package::PackageFault::unknownSigner &&
                                   opened.fault != package::PackageFault::badSignature;
        std::fprintf(out, "Signer:   %s%s\n", package::keyIdText(opened.signer).c_str(),
                     signatureHeld ? "" : " (claimed by the file, not verified)");
        // "yes" only when the package has no fault at all.
        std::fprintf(out, "Trusted:  %s\n",
                     opened.fault == package::PackageFault::none ? "yes, this build uses it"
                                                                 : "no");
        std::fprintf(out, "SHA-256:  %s\n", opened.sha256.c_str());
        std::fprintf(out, "Images:   %zu\n", content.images.size());
        for (const package::PackageImage& image : content.images)
            describeImage(image, out);
    }
    // Exit status 0 means this build would use the package; otherwise the refusal goes to errors
    // and the status is exitUsage (2).
    if (opened.fault == package::PackageFault::none)
        return 0;
    std::fprintf(errors, "%s\n", refusalText(path, opened).c_str());
    return exitUsage;
}

} // namespace kv
