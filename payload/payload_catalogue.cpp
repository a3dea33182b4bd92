/*
 * Builds the image catalogue and keeps the run state of each default image in row 0.
 * buildPayloadCatalogue empties the records, fills the declared slots, then marks columns 0-9 of
 * row 0 pending or absent and returns the count the engine stores; markImageDone later lowers it.
 */
#include "payload/payload_catalogue.h"

#include "payload/slot_storage.h"

namespace kv {

PayloadCatalogue payloadCatalogue;

namespace {

// A default image counts as pending only above this many bytes; shorter ones can still
// be selected and programmed.
constexpr std::int32_t pendingMinimumLength = 10;

// The K80 parts keep the first reset-vector instruction (four bytes) only.
constexpr std::int32_t keptResetVectorBytes = 4;

} // namespace

std::int8_t buildPayloadCatalogue() {
    emptyCatalogue();
    fillDeclaredSlots();
    return countPendingImages();
}

std::int8_t countPendingImages() {
    std::int8_t pending = 0;
    for (std::int32_t column = 0; column < pendingColumnCount; ++column) {
        PayloadImage& image = payloadCatalogue[0][column];
        // A one-byte placeholder or a 10-byte image stays absent; an 11-byte image becomes
        // pending.
        if (image.programLength > pendingMinimumLength) {
            image.pendingState = imagePending;
            ++pending;
        } else {
            image.pendingState = imageAbsent;
        }
    }
    for (std::int32_t column = 0; column < pendingColumnCount; ++column) {
        if (const std::uint8_t followUp = followUpRuleOf(0, column); followUp != followUpNone)
            payloadCatalogue[0][column].followUp = followUp;
    }
    return pending;
}

std::uint8_t isImagePending(std::int32_t column) {
    return payloadCatalogue[0][column].pendingState;
}

void markImageDone(std::int32_t column, std::int8_t& pendingImageCount) {
    PayloadImage& image = payloadCatalogue[0][column];
    // Only a pending slot lowers the count, so marking a slot done twice decrements it once.
    if (image.pendingState == imagePending)
        --pendingImageCount;
    image.pendingState = imageDone;
}

std::uint8_t followUpOf(std::int32_t column) {
    return payloadCatalogue[0][column].followUp;
}

void keepFirstResetInstruction(std::int32_t column) {
    PayloadImage& image = payloadCatalogue[0][column];
    // With a 12-byte reset vector, bytes 4 to 11 become 0; a vector of 4 bytes or fewer is
    // unchanged.
    for (std::int32_t i = keptResetVectorBytes; i < image.resetVectorLength; ++i)
        image.resetVector[i] = 0;
}

} // namespace kv
