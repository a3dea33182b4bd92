#pragma once
// Reading Intel HEX files as PIC toolchains write them: data (00), end of file (01),
// extended segment address (02) and extended linear address (04) records. Every
// record's checksum is verified; anything else in the file is an error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack_diagnostic.h"

namespace kv::pack {

// The bytes of one data record at their full (extended) byte address.
struct HexData {
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
    int line;
};

// Parses the text of a HEX file; fileName is only used in the diagnostic. On failure
// the returned diagnostic names the line, and `records` holds what came before it.
std::optional<Diagnostic> parseIntelHex(std::string_view text, const std::string& fileName,
                                        std::vector<HexData>& records);

} // namespace kv::pack
