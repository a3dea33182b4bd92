#include "packaging/packed_dib.h"
#include "packaging/little_endian.h"

namespace kv::packaging {
namespace {

constexpr int infoHeaderSize = 40;
constexpr int bitsPerPixel = 32;

} // namespace

std::string packedDib(int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::string out;
    appendLittleEndian(out, infoHeaderSize, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(width), 4);
    // A negative height: the rows run from the top down.
    appendLittleEndian(out, static_cast<std::uint32_t>(-height), 4);
    appendLittleEndian(out, 1, 2); // planes
    appendLittleEndian(out, bitsPerPixel, 2);
    appendLittleEndian(out, 0, 4); // BI_RGB: not compressed
    appendLittleEndian(out, static_cast<std::uint32_t>(pixels.size() * 4), 4);
    // Resolution across and down, palette size and important colours: none.
    for (int word = 0; word < 4; ++word)
        appendLittleEndian(out, 0, 4);
    for (const std::uint32_t pixel : pixels)
        appendLittleEndian(out, pixel, 4);
    return out;
}

} // namespace kv::packaging
