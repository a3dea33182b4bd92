#pragma once
// A picture as Windows draws it straight from a program's resources (StretchDIBits): a
// packed device-independent bitmap, the 40-byte BITMAPINFOHEADER followed by the pixels,
// 32 bits each (blue, green, red, alpha, the colours premultiplied by alpha), top row
// first.
#include <cstdint>
#include <string>
#include <vector>

namespace kv::packaging {

// pixels: width * height values 0xAARRGGBB, premultiplied, top row first.
std::string packedDib(int width, int height, const std::vector<std::uint32_t>& pixels);

} // namespace kv::packaging
