#pragma once
// Choosing the image for the device that answered, and reading its identification.
#include <cstdint>

namespace kv {

// The pair every image and every device carries: circuit board and preparation.
struct Identification {
    std::uint8_t boardIndex = 0;
    std::uint8_t prepCode = 0;
};

// The selected image as the programming sequence sees it. It refers to the catalogue's
// (writable) arrays and owns nothing; it stays valid until the catalogue is rebuilt.
struct MemoryImage {
    std::uint8_t* imageProgramBytes = nullptr;
    std::int32_t imageProgramLength = 0;
    const std::uint8_t* imageEepromBytes = nullptr;
    std::int32_t imageEepromLength = 0;
    std::uint8_t* imageResetVector = nullptr;
    std::int32_t imageResetVectorLength = 0;
    std::int32_t imagePlain = 0;
    std::uint8_t imageBoardIndex = 0;
    std::uint8_t imagePrepCode = 0;
};

// Board index the engine uses for a device that reports no identification.
inline constexpr std::uint8_t noIdentBoardIndex = 2;

// Identification offsets: PIC18 images carry the pair at bytes 14-15, 16-bit images at
// 1024-1025; noIdentOffset for a device code that has none.
inline constexpr std::int32_t pic18IdentOffset = 14;
inline constexpr std::int32_t wordIdentOffset = 1024;
inline constexpr std::int32_t noIdentOffset = -1;

// Catalogue column of a device code; 0x42 and every unknown code give column 0.
std::int32_t deviceColumnOf(std::uint8_t deviceCode);

// 14 for 0x42-0x48 and 0xC7, 1024 for 0xFB-0xFE, else noIdentOffset.
std::int32_t identOffsetOf(std::uint8_t deviceCode);

// Copies record (boardIndex, column) into `image`, or the column's default (row 0) when
// that slot holds no image (programLength <= 1) or the board index is 255 (no such
// row). The default may itself be empty. Returns the column.
std::int32_t selectImage(std::uint8_t deviceCode, std::uint8_t boardIndex, MemoryImage& image);

// The pair at `offset` of the program bytes, descrambled with keyByte(0, enabled);
// (0, 0) when offset is noIdentOffset or the bytes would lie past `length`.
Identification identificationAt(const std::uint8_t* programBytes, std::int32_t length,
                                std::int32_t offset, std::uint8_t scrambleEnabled);

// Run after the device's geometry is set: a scrambled image (imagePlain 0) takes its
// identification from its program bytes at identOffsetOf(deviceCode); a plain image
// keeps its record's pair; a device code without an offset gives (0, 0). The result is
// also stored in image.imageBoardIndex / imagePrepCode.
Identification readImageIdentification(MemoryImage& image, std::uint8_t deviceCode,
                                       std::uint8_t scrambleEnabled);

} // namespace kv
