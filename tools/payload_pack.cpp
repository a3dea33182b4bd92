/*
 * Reads a payload manifest, then each HEX file it names relative to the manifest's folder, and
 * turns every slot into a PackedSlot. Parsed records are laid out for the block geometry of the
 * slot's column, and their program bytes are scrambled with the key unless the slot is plain. The
 * first read, parse or layout problem is returned at once, and the slots packed so far stay in
 * payload.
 */
#include "tools/payload_pack.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "payload/program_scrambling.h"
#include "tools/intel_hex.h"

namespace kv::pack {
namespace {

// Reads the whole file as raw bytes; it returns false only when the file cannot be opened.
bool readText(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

} // namespace

std::optional<Diagnostic> packPayload(const std::string& manifestPath, std::uint8_t key,
                                      PackedPayload& payload) {
    std::string text;
    if (!readText(manifestPath, text))
        return Diagnostic{manifestPath, 0, "cannot read the manifest"};
    // The manifest is listed before parsing, so a manifest with errors still appears among the
    // inputs.
    payload.inputFiles.push_back(manifestPath);
    std::vector<ManifestSlot> slots;
    if (auto problem = parseManifest(text, manifestPath, slots))
        return problem;

    const std::filesystem::path folder = std::filesystem::path(manifestPath).parent_path();
    for (const ManifestSlot& slot : slots) {
        PackedSlot packed{slot, {}};
        // An empty hexFile marks a placeholder, and its image stays default-constructed.
        if (!slot.hexFile.empty()) {
            const std::string hexPath = (folder / slot.hexFile).string();
            if (!readText(hexPath, text))
                return Diagnostic{manifestPath, slot.line,
                                  "cannot read HEX file '" + hexPath + "'"};
            payload.inputFiles.push_back(hexPath);
            std::vector<HexData> records;
            if (auto problem = parseIntelHex(text, hexPath, records))
                return problem;
            const BlockGeometry geometry = blockGeometryOfColumn(slot.column);
            if (auto problem =
                    layOutImage(records, hexPath, geometry, packed.image, payload.warnings))
                return problem;
            if (slot.plainImage == 0)
                scrambleProgramBytes(packed.image.programBytes, geometry, key);
        }
        payload.slots.push_back(std::move(packed));
    }
    return std::nullopt;
}

} // namespace kv::pack
