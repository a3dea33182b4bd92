#pragma once
// The text of the version list: which images of the build are listed, in which order,
// and how one identification line reads. The version window only puts these lines into
// its list box.
#include <cstdint>
#include <string>
#include <vector>

#include "payload/image_selection.h"

namespace kv {

inline constexpr const char* versionListHeading = "Device - Print          - Preparation";
inline constexpr const char* versionListSeparator = "-------------------------------------";

// One listed image: the device name (padded to six characters) and the identification
// read from its program bytes.
struct VersionListEntry {
    const char* deviceName;
    Identification identification;
};

// The images to list, in order. Per device group: its default slot alone when it holds
// an image, else each of its board-specific slots that holds one. Columns 7-9 are never
// listed. The pair is read from the program bytes whatever the plain flag.
std::vector<VersionListEntry> versionListEntries(std::uint8_t scrambleEnabled);

// "%s - %s[%s] - %s  %s[Code:%02x]": device, board, connector, preparation, "RES" mark
// and the whole code byte. `position` (lines already listed) picks the fallback board
// of an invalid board index: "TLB_R02"/"14PIN" for 0-5, "UNK"/"16PIN" from 6 on.
std::string formatIdentLine(std::int32_t position, const char* deviceName, std::uint8_t boardIndex,
                            std::uint8_t prepCode);

} // namespace kv
