#include "payload/suitability.h"

namespace kv {
namespace {

constexpr std::uint8_t resMark = 0x80;    // bit 7 of a preparation code
constexpr std::uint8_t featureBit = 0x10; // bit 4: a device with it needs an image with it
constexpr std::uint8_t imagePrepMask = 0x6F;
constexpr std::uint8_t devicePrepMask = 0x0F;
constexpr std::uint8_t resPreparation = 3;

// An image made for board 0x20 also runs on the older board 0x10, not the reverse.
constexpr std::uint8_t newerBoard = 0x20;
constexpr std::uint8_t olderBoard = 0x10;

bool boardAccepted(std::uint8_t imageBoard, std::uint8_t deviceBoard) {
    return imageBoard == deviceBoard || (imageBoard == newerBoard && deviceBoard == olderBoard);
}

// Which image preparations (under imagePrepMask) a device preparation (under
// devicePrepMask) accepts besides its own value.
bool variantAccepted(std::uint8_t imageVariant, std::uint8_t deviceVariant) {
    switch (deviceVariant) {
    case 1:
        return imageVariant == 1 || imageVariant == 4;
    case 2:
        return imageVariant == 1 || imageVariant == 2 || imageVariant == 4;
    case 5:
        return imageVariant == 4 || imageVariant == 5;
    default:
        return imageVariant == deviceVariant;
    }
}

bool preparationAccepted(std::uint8_t imagePrep, std::uint8_t devicePrep) {
    if (devicePrep == imagePrep)
        return true;
    if (devicePrep == resPreparation && (imagePrep & resMark) != 0)
        return true;
    if ((devicePrep & resMark) != 0 && (imagePrep & resMark) != 0)
        return true;
    if ((devicePrep & featureBit) != 0 && (imagePrep & featureBit) == 0)
        return false;
    return variantAccepted(imagePrep & imagePrepMask, devicePrep & devicePrepMask);
}

} // namespace

bool isImageSuitable(Identification image, Identification device, std::uint8_t deviceIdentValid) {
    if (image.boardIndex == 0 || image.boardIndex == 0xFF || deviceIdentValid == 0)
        return true;
    return boardAccepted(image.boardIndex, device.boardIndex) &&
           preparationAccepted(image.prepCode, device.prepCode);
}

} // namespace kv
