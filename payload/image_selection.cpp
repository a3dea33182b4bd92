#include "payload/image_selection.h"

#include <array>

#include "payload/key_rule.h"
#include "payload/payload_catalogue.h"

namespace kv {
namespace {

// Device code reported by the bootloader -> catalogue column. Codes not listed
// (0x42 among them) use column 0.
struct CodeColumn {
    std::uint8_t deviceCode;
    std::int32_t column;
};
constexpr std::array<CodeColumn, 10> deviceColumns{{
    {0x43, 1}, // PIC18F2580
    {0x44, 2}, // PIC18F2480
    {0x45, 3}, // PIC18F248
    {0x46, 4}, // PIC18F2320
    {0xC7, 5}, // PIC18F24J10
    {0xFC, 6}, // dsPIC33FJ64 parts
    {0xFE, 6}, // PIC24HJ64 parts
    {0xFD, 7}, // dsPIC33FJ128 / PIC24HJ128 parts
    {0x47, 8}, // PIC18F25K80
    {0x48, 9}, // PIC18F26K80
}};

} // namespace

std::int32_t deviceColumnOf(std::uint8_t deviceCode) {
    for (const CodeColumn& entry : deviceColumns)
        if (entry.deviceCode == deviceCode)
            return entry.column;
    return 0;
}

std::int32_t identOffsetOf(std::uint8_t deviceCode) {
    if ((deviceCode >= 0x42 && deviceCode <= 0x48) || deviceCode == 0xC7)
        return pic18IdentOffset;
    if (deviceCode >= 0xFB && deviceCode <= 0xFE)
        return wordIdentOffset;
    return noIdentOffset;
}

std::int32_t selectImage(std::uint8_t deviceCode, std::uint8_t boardIndex, MemoryImage& image) {
    const std::int32_t column = deviceColumnOf(deviceCode);
    // Board 255 has no row; it is treated like a board without an image of its own.
    const PayloadImage* record =
        boardIndex < catalogueRows ? &payloadCatalogue[boardIndex][column] : nullptr;
    if (record == nullptr || record->programLength <= 1)
        record = &payloadCatalogue[0][column];
    image.imageProgramBytes = record->programBytes;
    image.imageProgramLength = record->programLength;
    image.imageEepromBytes = record->eepromBytes;
    image.imageEepromLength = record->eepromLength;
    image.imageResetVector = record->resetVector;
    image.imageResetVectorLength = record->resetVectorLength;
    image.imagePlain = record->plainImage;
    image.imageBoardIndex = record->boardIndex;
    image.imagePrepCode = record->prepCode;
    return column;
}

Identification identificationAt(const std::uint8_t* programBytes, std::int32_t length,
                                std::int32_t offset, std::uint8_t scrambleEnabled) {
    // An image too short to hold the pair has none; never read past its end.
    if (offset < 0 || programBytes == nullptr || length < offset + 2)
        return {};
    const std::uint8_t key = keyByte(0, scrambleEnabled);
    return {static_cast<std::uint8_t>(programBytes[offset] ^ key),
            static_cast<std::uint8_t>(programBytes[offset + 1] ^ key)};
}

Identification readImageIdentification(MemoryImage& image, std::uint8_t deviceCode,
                                       std::uint8_t scrambleEnabled) {
    const std::int32_t offset = identOffsetOf(deviceCode);
    Identification found{image.imageBoardIndex, image.imagePrepCode};
    if (offset == noIdentOffset)
        found = {};
    else if (image.imagePlain == 0)
        found = identificationAt(image.imageProgramBytes, image.imageProgramLength, offset,
                                 scrambleEnabled);
    image.imageBoardIndex = found.boardIndex;
    image.imagePrepCode = found.prepCode;
    return found;
}

} // namespace kv
