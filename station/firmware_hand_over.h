#pragma once
// How the station gives its workers the package it checked: the bytes it read and
// checked, written once to a private copy that the named file's later fate cannot reach,
// and the SHA-256 of their signed part, which a worker must find in what it opens before
// it touches a port. Replacing, cutting or deleting the named file during a session
// changes nothing that the workers program.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv {

class FirmwareHandOver {
  public:
    // The copy of file (already checked, its signed part's digest signedSha256) in a new
    // private folder; nothing, with why, when it cannot be written.
    static std::optional<FirmwareHandOver> make(std::span<const std::uint8_t> file,
                                                const std::string& signedSha256, std::string& why);
    FirmwareHandOver(FirmwareHandOver&& other) noexcept;
    FirmwareHandOver& operator=(FirmwareHandOver&&) = delete;
    // The private copy leaves with the station.
    ~FirmwareHandOver();

    const std::string& copyPath() const { return copyPath_; }
    const std::string& signedSha256() const { return signedSha256_; }

  private:
    FirmwareHandOver(std::string folder, std::string copyPath, std::string signedSha256);
    std::string folder_;
    std::string copyPath_;
    std::string signedSha256_;
};

} // namespace kv
