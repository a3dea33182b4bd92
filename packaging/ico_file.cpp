#include "packaging/ico_file.h"
#include "packaging/little_endian.h"

#include <cstdint>

namespace kv::packaging {
namespace {

constexpr std::size_t directoryHeaderSize = 6;
constexpr std::size_t entrySize = 16;

} // namespace

std::string icoFile(const std::vector<IconImage>& images) {
    std::string out;
    appendLittleEndian(out, 0, 2); // reserved
    appendLittleEndian(out, 1, 2); // an icon, not a cursor
    appendLittleEndian(out, static_cast<std::uint32_t>(images.size()), 2);
    std::size_t offset = directoryHeaderSize + entrySize * images.size();
    for (const IconImage& image : images) {
        // 256 pixels is written as 0.
        out.push_back(static_cast<char>(image.size & 0xFF));
        out.push_back(static_cast<char>(image.size & 0xFF));
        appendLittleEndian(out, 0, 2);  // no palette, reserved
        appendLittleEndian(out, 1, 2);  // colour planes
        appendLittleEndian(out, 32, 2); // bits per pixel
        appendLittleEndian(out, static_cast<std::uint32_t>(image.png.size()), 4);
        appendLittleEndian(out, static_cast<std::uint32_t>(offset), 4);
        offset += image.png.size();
    }
    for (const IconImage& image : images)
        out += image.png;
    return out;
}

} // namespace kv::packaging
