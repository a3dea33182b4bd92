#pragma once
// Putting images of one's own into catalogue slots, so that tests can drive every
// device row, size band and identification rule, and choosing a package's images in
// place of the build's. The catalogue keeps its own copy of
// the bytes given; a later buildPayloadCatalogue drops such images again.
#include <cstdint>
#include <vector>

namespace kv {

// One image as stored in a slot. programBytes are taken as stored: for a scrambled
// image (plainImage 0) scramble them first with scrambleProgramBytes(bytes,
// blockGeometryOfColumn(column), scrambleKey()) from program_scrambling.h.
struct ImageContent {
    std::vector<std::uint8_t> programBytes;
    std::vector<std::uint8_t> resetVector;
    std::vector<std::uint8_t> eepromBytes;
    std::int8_t plainImage = 0;
    std::uint8_t boardIndex = 0;
    std::uint8_t prepCode = 0;
};

// Fills record (row, column) from `content`. pendingState and followUp are left as they
// are; call countPendingImages() to re-mark the defaults. Rows 0-254, columns 0-46;
// returns false (and changes nothing) outside the table.
bool placeImage(std::int32_t row, std::int32_t column, ImageContent content);

// Makes slot (row, column) hold no image (all fields back to zero).
void clearSlot(std::int32_t row, std::int32_t column);

// Empties the catalogue and forgets the writable copy of the declared images, so the
// next buildPayloadCatalogue starts again from the build's data (or the package's).
void resetPayloadStorage();

// An image for slot (row, column).
struct SlotImage {
    std::int32_t row = 0;
    std::int32_t column = 0;
    ImageContent content;
};

// The catalogue is built from a package's images instead of the build's own from the
// next buildPayloadCatalogue on, until useBuiltInImages. The images were checked: each
// fills a slot of the table once.
void usePackageImages(const std::vector<SlotImage>& images);
void useBuiltInImages();

} // namespace kv
