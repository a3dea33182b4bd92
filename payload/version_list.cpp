#include "payload/version_list.h"

#include <array>
#include <cstdio>
#include <span>

#include "payload/identification_names.h"
#include "payload/payload_catalogue.h"

namespace kv {
namespace {

// The device groups of the version list, in listing order: the name shown, the
// catalogue column, the board-specific rows looked at when the column has no default
// image, and where the identification sits in the program bytes.
struct VersionGroup {
    const char* deviceName;
    std::int32_t column;
    std::span<const std::uint8_t> boardRows;
    std::int32_t identOffset;
};

constexpr std::array<std::uint8_t, 7> wordBoardRows{5, 6, 7, 8, 11, 16, 19};
constexpr std::array<std::uint8_t, 4> pic18BoardRows{2, 4, 5, 6};

constexpr std::array<VersionGroup, 7> versionGroups{{
    {"24HJ64", 6, wordBoardRows, wordIdentOffset},
    {"2580  ", 1, pic18BoardRows, pic18IdentOffset},
    {"258   ", 0, pic18BoardRows, pic18IdentOffset},
    {"2480  ", 2, {}, pic18IdentOffset},
    {"248   ", 3, {}, pic18IdentOffset},
    {"2320  ", 4, {}, pic18IdentOffset},
    {"24J10 ", 5, {}, pic18IdentOffset},
}};

// Positions up to this one fall back to the default board's names.
constexpr std::int32_t lastDefaultBoardPosition = 5;

bool holdsImage(const PayloadImage& image) {
    return image.programLength > 1;
}

} // namespace

std::vector<VersionListEntry> versionListEntries(std::uint8_t scrambleEnabled) {
    std::vector<VersionListEntry> entries;
    auto add = [&](const VersionGroup& group, const PayloadImage& image) {
        entries.push_back(
            {group.deviceName, identificationAt(image.programBytes, image.programLength,
                                                group.identOffset, scrambleEnabled)});
    };
    for (const VersionGroup& group : versionGroups) {
        const PayloadImage& defaultImage = payloadCatalogue[0][group.column];
        if (holdsImage(defaultImage)) {
            add(group, defaultImage);
            continue;
        }
        for (std::uint8_t row : group.boardRows)
            if (holdsImage(payloadCatalogue[row][group.column]))
                add(group, payloadCatalogue[row][group.column]);
    }
    return entries;
}

std::string formatIdentLine(std::int32_t position, const char* deviceName, std::uint8_t boardIndex,
                            std::uint8_t prepCode) {
    // The board index is read as a signed byte: 0x80-0xFF are invalid like 0.
    const auto board = static_cast<std::int8_t>(boardIndex);
    const char* boardName = "UNK";
    const char* connector = "16PIN";
    const char* preparation = "UNKNOWN";
    const char* mark = " ";
    if (board >= 1 && board < boardNameCount) {
        boardName = boardNames[board];
        connector = connectorNames[board];
        const std::uint8_t prepIndex = prepCode & prepNameMask;
        if (prepIndex >= 1 && prepIndex < prepNameCount)
            preparation = prepNames[prepIndex];
        if ((prepCode & 0x80) != 0)
            mark = "RES";
    } else if (position <= lastDefaultBoardPosition) {
        boardName = boardNames[defaultBoardIndex];
        connector = connectorNames[defaultBoardIndex];
    }
    std::array<char, 128> line{};
    std::snprintf(line.data(), line.size(), "%s - %s[%s] - %s  %s[Code:%02x]", deviceName,
                  boardName, connector, preparation, mark, prepCode);
    return line.data();
}

} // namespace kv
