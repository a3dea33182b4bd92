#pragma once
// One verdict of the station as every result store keeps it.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace kv {

struct StationRecord {
    std::time_t time = 0;
    int comNumber = 0;
    std::string usbSerial;
    std::string usbLocation;
    std::string device;
    std::optional<int> code, bios, board, prep;
    std::optional<int> imageColumn, imageRow, imageBytes;
    std::string imageSha256;
    std::string verdict;
    bool success = false;
    std::int64_t durationMs = 0;
    int resends = 0;
    // The host name or --station-name, and an id made when the verdict arrived: a
    // record sent twice is stored once.
    std::string stationName;
    std::string recordId;
    // The firmware package the image came from: its name, its release text and the
    // lowercase hex SHA-256 of the package's signed part, so a record names the package and
    // not only the image's bytes. All empty when the build's own firmware was used.
    std::string firmwareName;
    std::string firmwareRelease;
    std::string firmwareSha256;
    // When the package was made, as it signed it ("2026-12-17T00:00:00Z"); empty with
    // the build's own firmware and in records from before.
    std::string firmwareMadeAt;
};

} // namespace kv
