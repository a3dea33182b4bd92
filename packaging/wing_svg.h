#pragma once
// The program's icon as SVG, written from the same shapes the windows paint.
#include <string>

namespace kv::packaging {

// A square SVG document of side `size` (user units) holding the wing as drawWingIcon
// paints it: one path per feather, the blue gradient and the amber fill.
std::string wingSvg(int size);

} // namespace kv::packaging
