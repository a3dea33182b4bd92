/*
 * Gives the worker processes their own copy of a firmware package. make creates a private
 * temporary folder and writes the given bytes to checked.kvfw inside it. It returns an object that
 * owns that folder, and the destructor removes the folder with everything in it. On failure it
 * returns nothing and puts the reason in why.
 */
#include "station/firmware_hand_over.h"

#include "platform/file_path.h"
#include "platform/private_files.h"
#include "platform/temp_dir.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace kv {
std::optional<FirmwareHandOver> FirmwareHandOver::make(std::span<const std::uint8_t> file,
                                                       const std::string& signedSha256,
                                                       std::string& why) {
    const auto folder = platform::makePrivateTempDir("kestrovan-package");
    if (!folder) {
        why = "cannot make a private folder for the workers' copy of the firmware package in "
              "the system's temporary folder (TMPDIR, or TEMP on Windows)";
        return std::nullopt;
    }
    // handOver exists before any file is written, so every early return below destroys it and
    // takes the new folder with it.
    FirmwareHandOver handOver(*folder, *folder + "/checked.kvfw", signedSha256);
    // The folder is gone with handOver by the time the operator reads this: the message
    // names where it was made, and the system's own reason (a full disk, a quota).
    const std::string place = "in the system's temporary folder (TMPDIR, or TEMP on Windows)";
    std::string cause;
    if (!platform::createPrivateFile(handOver.copyPath_, cause)) {
        why = "cannot write the workers' copy of the firmware package " + place + ": " + cause;
        return std::nullopt;
    }
    std::FILE* out = platform::openFile(handOver.copyPath_, "wb");
    bool written = out != nullptr;
    // errno is read right after the open, before later calls can change it; if the open failed,
    // this value is the one reported.
    int error = errno;
    if (written &&
        (std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fflush(out) != 0)) {
        written = false;
        error = errno;
    }
    // fclose runs even after a failed write. Its error is kept only when nothing had failed
    // before, so the first error is the one reported.
    if (out && std::fclose(out) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        why = "cannot write the workers' copy of the firmware package " + place + ": " +
              std::strerror(error);
        return std::nullopt;
    }
    // The object is moved into the optional; the moved-from handOver has an empty folder_, so its
    // destructor removes nothing.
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
    // The error_code overload does not throw; a folder that cannot be removed is left behind
    // without any report.
    std::filesystem::remove_all(platform::filePath(folder_), ignored);
}

} // namespace kv
