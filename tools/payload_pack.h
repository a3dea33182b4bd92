#pragma once
// Packing a payload folder: the manifest, the HEX files it names, each image laid out
// for its column's family and scrambled with the key unless it is declared plain.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/image_layout.h"
#include "tools/manifest.h"
#include "tools/pack_diagnostic.h"

namespace kv::pack {

// One declared slot with its bytes as they will be stored (program bytes scrambled
// unless plain). A placeholder has no bytes here.
struct PackedSlot {
    ManifestSlot slot;
    PlainImage image;
};

// An empty slot's program and reset vector, as the catalogue holds them: one byte each.
inline const std::vector<std::uint8_t> placeholderBytes{0xFF};

struct PackedPayload {
    std::vector<PackedSlot> slots;
    std::vector<std::string> inputFiles; // the manifest and every HEX file read
    std::vector<Diagnostic> warnings;
};

// Reads the manifest at manifestPath and everything it names. On failure the diagnostic
// names the file and line at fault (a missing HEX file: the manifest line naming it).
std::optional<Diagnostic> packPayload(const std::string& manifestPath, std::uint8_t key,
                                      PackedPayload& payload);

} // namespace kv::pack
