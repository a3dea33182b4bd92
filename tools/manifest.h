#pragma once
// The payload manifest: one line per catalogue slot the build declares.
//
//   slot <row> <column> <hex file | empty> [plain] [board=<n>] [prep=<n>]
//
// Blank lines and text after '#' are ignored. Rows are board indices 0-254 (0: the
// column's default image), columns 0-9. A HEX file name is relative to the manifest's
// folder and holds no blanks; "empty" declares a placeholder. "plain" stores the image
// unscrambled; board and prep (decimal or 0x hex, 0-255) fill the record's
// identification pair, which only a plain image uses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack_diagnostic.h"

namespace kv::pack {

struct ManifestSlot {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::string hexFile; // empty for a placeholder
    std::int8_t plainImage = 0;
    std::uint8_t boardIndex = 0;
    std::uint8_t prepCode = 0;
    int line = 0;
};

std::optional<Diagnostic> parseManifest(std::string_view text, const std::string& fileName,
                                        std::vector<ManifestSlot>& slots);

} // namespace kv::pack
