#include "firmware_package/firmware_in_use.h"

#include "firmware_package/program_trust.h"
#include "payload/catalogue_slots.h"

#include <optional>

namespace kv::package {
namespace {

std::optional<OpenedPackage> packageInUse;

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
        usePackageImages(opened.content.images);
        packageInUse = opened;
    }
    return opened;
}

const OpenedPackage* firmwarePackageInUse() {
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
