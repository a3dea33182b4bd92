#pragma once
// Whether the selected image was made for the device's board and preparation.
#include <cstdint>

#include "payload/image_selection.h"

namespace kv {

// True when programming may start. An image board of 0 or 0xFF, or a device without
// identification (deviceIdentValid 0), is always suitable. Otherwise the boards must
// match (an image for board 0x20 is also accepted on board 0x10) and the preparations
// must be compatible.
bool isImageSuitable(Identification image, Identification device, std::uint8_t deviceIdentValid);

} // namespace kv
