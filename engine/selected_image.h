#pragma once
// The image selected for the device of the current run, and the engine's side of the
// catalogue's run counters.
#include "payload/image_selection.h"

#include <cstdint>

namespace kv {

// Filled by selectImage at the start of each run; refers to the catalogue's arrays.
extern MemoryImage selectedImage;

// Builds the payload catalogue and keeps its count of pending images in
// pendingImageCount; the count is returned too.
std::int8_t buildCatalogueForEngine();
// Re-marks the default images (before a chain of runs) and keeps the count.
std::int8_t recountPendingImages();

} // namespace kv
