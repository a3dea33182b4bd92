#pragma once
// The firmware this run writes: the build's own images, or those of a package the user
// opened. A package is used only when it passes every check; a refused one leaves the
// firmware in use as it was. The catalogue takes the images at its next build, which
// the caller starts (setting up an edition, or after a window loaded a package).
#include "firmware_package/package_opening.h"

#include <span>
#include <string>

namespace kv::package {

// Opens the file with the program's trust; when it passes, its images replace those in
// use. The opened package, refused or not.
OpenedPackage useFirmwarePackageFile(const std::string& path);
// The same for a package already read whole.
OpenedPackage useFirmwarePackageBytes(std::span<const std::uint8_t> file);

// The package in use, or null while the build's own images are.
const OpenedPackage* firmwarePackageInUse();

// Back to the build's own images (for tests).
void useBuiltInFirmware();

// "<name> <release>" of the package in use; empty for the build's own firmware.
std::string firmwareInUseLabel();

} // namespace kv::package
