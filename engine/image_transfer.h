#pragma once
// Writing the selected image: the boot vector into the image, the program blocks, the
// last block, the "Fix Program" block with the application's reset vector and the
// EEPROM bytes, every frame built in txFrame.
#include "engine/controls.h"
#include "engine/device_table.h"

#include <cstdint>

namespace kv {

// 0 when every frame was accepted; otherwise the failure has been shown and the
// result is the code reported (-1, -2 or -3).
std::int16_t transferImage(ProgressControl& progress, StatusBarControl& statusBar,
                           const RunGeometry& geometry);

} // namespace kv
