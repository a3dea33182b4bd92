/*
 * Holds the image selected for the run and keeps engine.pendingImageCount in step with the
 * catalogue, both when it is built and when it is recounted.
 */
#include "engine/selected_image.h"

#include "engine/engine_state.h"
#include "payload/payload_catalogue.h"

namespace kv {

MemoryImage selectedImage;

std::int8_t buildCatalogueForEngine() {
    selectedImage = MemoryImage{};
    engine.pendingImageCount = buildPayloadCatalogue();
    return engine.pendingImageCount;
}

std::int8_t recountPendingImages() {
    engine.pendingImageCount = countPendingImages();
    return engine.pendingImageCount;
}

} // namespace kv
