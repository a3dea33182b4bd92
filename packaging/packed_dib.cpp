#include "packaging/packed_dib.h"

namespace kv::packaging {
namespace {

void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

constexpr int headerSize = 40;
constexpr int bitsPerPixel = 32;

} // namespace

std::string packedDib(int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::string out;
    putLittleEndian(out, headerSize, 4);
    putLittleEndian(out, static_cast<std::uint32_t>(width), 4);
    // A negative height: the rows run from the top down.
    putLittleEndian(out, static_cast<std::uint32_t>(-height), 4);
    putLittleEndian(out, 1, 2); // planes
    putLittleEndian(out, bitsPerPixel, 2);
    putLittleEndian(out, 0, 4); // BI_RGB: not compressed
    putLittleEndian(out, static_cast<std::uint32_t>(pixels.size() * 4), 4);
    // Resolution across and down, palette size and important colours: none.
    for (int word = 0; word < 4; ++word)
        putLittleEndian(out, 0, 4);
    for (const std::uint32_t pixel : pixels)
        putLittleEndian(out, pixel, 4);
    return out;
}

} // namespace kv::packaging
