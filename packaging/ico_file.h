#pragma once
// A Windows icon file (.ico) that carries each size as a PNG image, as Windows Vista and
// later read it; the Windows program's resources embed it.
#include <string>
#include <vector>

namespace kv::packaging {

struct IconImage {
    int size = 0;    // width and height in pixels, 1 to 256
    std::string png; // the PNG file's bytes
};

// The .ico file's bytes: the header, one directory entry per image, then the images in
// the order given.
std::string icoFile(const std::vector<IconImage>& images);

} // namespace kv::packaging
