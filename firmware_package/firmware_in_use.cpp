/*
 * Keeps track of which images the catalogue uses. A package file or buffer is checked against the
 * program's trust. Only one that passes has its images handed to the catalogue and is remembered
 * as in use. Going back to the built-in images forgets the package.
 */
#include "firmware_package/firmware_in_use.h"

#include "firmware_package/program_trust.h"
#include "payload/catalogue_slots.h"

#include <optional>

namespace kv::package {
namespace {

std::optional<OpenedPackage> packageInUse;

// Copies each image into the catalogue's slot form. The follow-up byte is left out: checkPackage
// has already required it to match this build's rule for the slot.
std::vector<SlotImage> slotImagesOf(const std::vector<PackageImage>& images) {
    std::vector<SlotImage> slots;
    for (const PackageImage& image : images)
        slots.push_back({image.row,
                         image.column,
                         {image.programBytes, image.resetVector, image.eepromBytes,
                          image.plainImage, image.boardIndex, image.prepCode}});
    return slots;
}

} // namespace

OpenedPackage useFirmwarePackageFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (OpenedPackage read = readPackageFile(path, bytes); read.fault != PackageFault::none)
        return read;
    return useFirmwarePackageBytes(bytes);
}

OpenedPackage useFirmwarePackageBytes(std::span<const std::uint8_t> file) {
    OpenedPackage opened = checkPackage(file, programTrust());
    if (opened.fault == PackageFault::none) {
        usePackageImages(slotImagesOf(opened.content.images));
        // Recorded only after the catalogue has taken the images, so firmwarePackageInUse and the
        // images in use change together. A refused package changes neither.
        packageInUse = opened;
    }
    return opened;
}

const OpenedPackage* firmwarePackageInUse() {
    // The pointer stays valid until the next successful use or useBuiltInFirmware replaces or
    // resets the stored package.
    return packageInUse ? &*packageInUse : nullptr;
}

void useBuiltInFirmware() {
    packageInUse.reset();
    useBuiltInImages();
}

std::string firmwareInUseLabel() {
    if (!packageInUse)
        return {};
    return packageInUse->content.name + " " + packageInUse->content.release;
}

} // namespace kv::package
