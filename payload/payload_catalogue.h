#pragma once
// The catalogue of the firmware images this build carries: 255 rows (board index; row 0
// holds each column's default image) by 47 columns (microcontroller, from the device
// code; only columns 0-9 are used). It is built once at start-up and lives until the
// program ends.
//
// The records point into a writable copy of the embedded images, made by the first
// buildPayloadCatalogue of the process and kept from then on: the boot-vector overwrite
// and the PIC18FxxK80 reset-vector change are made in that copy (never in the build's
// constant data) and persist until the program ends, also across a second build.
//
// Nothing here touches EngineState: the run counter pendingImageCount belongs to the
// engine, which stores what countPendingImages returns and hands it to markImageDone.
#include <array>
#include <cstdint>

#include "payload/follow_up_rule.h"

namespace kv {

inline constexpr std::int32_t catalogueRows = 255;
inline constexpr std::int32_t catalogueColumns = 47;
// Columns 0 to pendingColumnCount - 1 of row 0 are the default images that count.
inline constexpr std::int32_t pendingColumnCount = 10;

// pendingState values.
inline constexpr std::uint8_t imageDone = 0;
inline constexpr std::uint8_t imagePending = 1;
inline constexpr std::uint8_t imageAbsent = 0xFF;

// One catalogue record. A programLength of 1 or less means the slot holds no image.
// programBytes are scrambled by the key rule unless plainImage is nonzero; resetVector
// is always plain. For a scrambled image the identification is read from programBytes
// (see image_selection.h); boardIndex/prepCode only count for a plain image.
struct PayloadImage {
    std::uint8_t* resetVector = nullptr;
    std::int32_t resetVectorLength = 0;
    std::uint8_t* programBytes = nullptr;
    std::int32_t programLength = 0;
    const std::uint8_t* eepromBytes = nullptr;
    std::int32_t eepromLength = 0;
    std::int8_t plainImage = 0;
    std::uint8_t boardIndex = 0;
    std::uint8_t prepCode = 0;
    std::uint8_t pendingState = 0;
    std::uint8_t followUp = 0;
};

using PayloadCatalogue = std::array<std::array<PayloadImage, catalogueColumns>, catalogueRows>;

// Indexed [row][column].
extern PayloadCatalogue payloadCatalogue;

// Empties every record, fills the slots the build declares (images and one-byte
// placeholders) and returns countPendingImages(). Images that tests placed are dropped.
std::int8_t buildPayloadCatalogue();

// Marks each default image (row 0, columns 0-9) pending when it is longer than 10 bytes,
// else absent; sets the follow-ups of slots (0,6), (0,7) to 2 and (0,9) to 1. Returns
// the number of pending default images (the engine's pendingImageCount).
std::int8_t countPendingImages();

// pendingState of slot (0, column).
std::uint8_t isImagePending(std::int32_t column);

// After a successful run: when slot (0, column) was pending, pendingImageCount is
// decremented; the slot becomes done in any case.
void markImageDone(std::int32_t column, std::int8_t& pendingImageCount);

// followUp of slot (0, column).
std::uint8_t followUpOf(std::int32_t column);

// The PIC18FxxK80 rule: in the default image of the column, reset-vector bytes 4 and up
// become 0, so only the application's first instruction survives. Persists for the
// program's life.
void keepFirstResetInstruction(std::int32_t column);

} // namespace kv
