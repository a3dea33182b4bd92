#include "station/firmware_hand_over.h"

#include "platform/file_path.h"
#include "platform/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace kv {
std::optional<FirmwareHandOver> FirmwareHandOver::make(std::span<const std::uint8_t> file,
                                                       const std::string& signedSha256,
                                                       std::string& why) {
    const auto folder = platform::makePrivateTempDir("kestrovan-package");
    if (!folder) {
        why = "cannot make a private folder for the workers' copy of the firmware package";
        return std::nullopt;
    }
    FirmwareHandOver handOver(*folder, *folder + "/checked.kvfw", signedSha256);
    std::ofstream out(platform::filePath(handOver.copyPath_), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        why = "cannot write the workers' copy of the firmware package in " + *folder;
        return std::nullopt;
    }
    return handOver;
}

FirmwareHandOver::FirmwareHandOver(std::string folder, std::string copyPath,
                                   std::string signedSha256)
    : folder_(std::move(folder)), copyPath_(std::move(copyPath)),
      signedSha256_(std::move(signedSha256)) {}

FirmwareHandOver::FirmwareHandOver(FirmwareHandOver&& other) noexcept
    : folder_(std::exchange(other.folder_, {})), copyPath_(std::move(other.copyPath_)),
      signedSha256_(std::move(other.signedSha256_)) {}

FirmwareHandOver::~FirmwareHandOver() {
    if (folder_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(platform::filePath(folder_), ignored);
}

std::vector<std::string> FirmwareHandOver::workerArguments() const {
    return {"--firmware", copyPath_, expectedPackageOption, signedSha256_};
}

} // namespace kv
