/*
 * Sends the selected image in a fixed order. First the boot vector is written into the image. Then
 * come the program blocks from offset 0 up to sendLength, the remaining partial or full block, the
 * "Fix Program" block at programLimit, and finally one frame per EEPROM byte. Every frame is built
 * in engine.txFrame and passed to sendBlock, with BlockCursor carrying the image offset, frame
 * fill and block address between loop iterations. A stop or checksum rejection in the block loop
 * ends the transfer at once, while an unanswered block only turns the final result into
 * resultNoReply. Every result other than resultOk is shown through reportFailure before it is
 * returned.
 */
#include "engine/image_transfer.h"

#include "engine/bootloader_commands.h"
#include "engine/engine_state.h"
#include "engine/frames.h"
#include "engine/outcome_report.h"
#include "engine/scratch_text.h"
#include "engine/selected_image.h"
#include "payload/host_bytes.h"

#include <algorithm>

namespace kv {
namespace {

constexpr std::uint8_t unusedFrameByte = 0xFF;
constexpr std::string_view textFixProgram = "Fix Program";

// One transfer's position: the frame being filled in txFrame and where it starts.
struct BlockCursor {
    std::int32_t offset = 0;  // next image byte
    std::size_t fill = 0;     // bytes in txFrame
    std::int32_t address = 0; // address of the block being filled
};

// keepStart 0 disables the range. Otherwise both ends are inclusive: with keepStart 0x100 and
// keepLength 0x40, blocks whose end address is 0x100 to 0x140 are not sent.
bool insideKeepRange(std::int32_t endAddress) {
    return engine.keepStart != 0 && engine.keepStart <= endAddress &&
           endAddress <= engine.keepStart + engine.keepLength;
}

bool editionShowsSteps() {
    return activeEdition() != EditionWindow::C;
}

// Only these two results end the block loop; any other result lets it continue.
bool isStop(std::int16_t result) {
    return result == resultStopped || result == resultChecksumRejected;
}

void startBlock(BlockCursor& cursor, StatusBarControl& statusBar, const RunGeometry& geometry) {
    // The offset is in bytes and the address in address units. For example, offset 512 with two
    // bytes per address gives address 256.
    cursor.address = cursor.offset / engine.bytesPerAddress;
    if (activeEdition() == EditionWindow::A)
        statusBar.setPanelText(engine.panelStatus,
                               scratchText("Program %05d (%05x)", cursor.address, cursor.address));
    // Positions not overwritten by header or data keep this byte. The header starts with the full
    // block length, which sendLastBlock may rewrite.
    engine.txFrame.fill(unusedFrameByte);
    cursor.fill = buildWriteHeader(engine.txFrame.data(), cursor.address, geometry.blockSize,
                                   geometry.blockSize);
}

// The partial (or exactly full) block left after the loop: padded to a whole block, or
// sent short with its length field saying how many data bytes it carries.
std::int16_t sendLastBlock(const BlockCursor& cursor, const RunGeometry& geometry) {
    const std::size_t header = writeHeaderLength(geometry.blockSize);
    const std::size_t wholeFrame = header + static_cast<std::size_t>(geometry.blockSize);
    std::size_t fill = cursor.fill;
    // Padding applies only with a one-byte length field (PIC18 blocks) and padLastBlock set.
    // Otherwise the length field is rewritten to the real data count: a 4-byte header with fill 20
    // carries length 16.
    if (header == 4 && engine.padLastBlock == 1) {
        const std::uint8_t padding = paddingByte(cursor.address, engine.scrambleEnabled);
        while (fill < wholeFrame)
            engine.txFrame[fill++] = padding;
    } else {
        setWriteLength(engine.txFrame.data(), static_cast<std::int32_t>(fill - header),
                       geometry.blockSize);
    }
    return sendBlock(engine.txFrame, fill);
}

// The block just below the bootloader, carrying the application's own reset vector in
// its last bytes.
std::int16_t sendFixProgramBlock(StatusBarControl& statusBar, const RunGeometry& geometry) {
    const MemoryImage& image = selectedImage;
    if (editionShowsSteps())
        statusBar.setPanelText(engine.panelStatus, textFixProgram);
    // The whole frame is prefilled first, so the block bytes before the reset vector carry this
    // fill byte.
    engine.txFrame.fill(
        resetFrameFillByte(geometry.programLimit, image.imagePlain, engine.scrambleEnabled));
    const std::size_t header = buildWriteHeader(engine.txFrame.data(), geometry.programLimit,
                                                geometry.blockSize, geometry.blockSize);
    // Clamped so the vector never runs past the block. With blockSize 64 and a 4-byte vector, it
    // occupies header+60 to header+63.
    const std::int32_t vectorLength =
        std::clamp(image.imageResetVectorLength, std::int32_t{0}, geometry.blockSize);
    const std::size_t vectorStart =
        header + static_cast<std::size_t>(geometry.blockSize - vectorLength);
    for (std::int32_t i = 0; i < vectorLength; ++i)
        engine.txFrame[vectorStart + static_cast<std::size_t>(i)] =
            resetVectorFrameByte(image, i, geometry.programLimit, engine.scrambleEnabled);
    return sendBlock(engine.txFrame, header + static_cast<std::size_t>(geometry.blockSize));
}

std::int16_t sendEepromBytes(ProgressControl& progress, StatusBarControl& statusBar) {
    const MemoryImage& image = selectedImage;
    // An image with no EEPROM bytes counts as success here.
    if (image.imageEepromLength <= 0)
        return resultOk;
    progress.setPosition(0);
    progress.setBytesPerStep(1);
    progress.setMaximum(image.imageEepromLength);
    for (std::int32_t i = 0; i < image.imageEepromLength; ++i) {
        if (editionShowsSteps())
            statusBar.setPanelText(engine.panelStatus, scratchText("Program EEP %d", i));
        engine.txFrame.fill(unusedFrameByte);
        const std::size_t length =
            buildEepromFrame(engine.txFrame.data(), i, image.imageEepromBytes[i]);
        const std::int16_t result = sendBlock(engine.txFrame, length);
        // The first negative result ends the EEPROM stage without showing anything; transferImage
        // reports it.
        if (result < 0)
            return result;
        progress.setPosition(i);
    }
    return resultOk;
}

} // namespace

std::int16_t transferImage(ProgressControl& progress, StatusBarControl& statusBar,
                           const RunGeometry& geometry) {
    MemoryImage& image = selectedImage;
    writeBootVector(image, engine.bootVector.data(), engine.bootVectorLength,
                    engine.scrambleEnabled);
    progress.setPosition(0);
    progress.setBytesPerStep(engine.bytesPerAddress);
    // The maximum is in address units: sendLength 1024 with two bytes per address gives 512.
    progress.setMaximum(geometry.sendLength / engine.bytesPerAddress);

    const std::size_t wholeFrame =
        writeHeaderLength(geometry.blockSize) + static_cast<std::size_t>(geometry.blockSize);
    BlockCursor cursor;
    // A full block that got no reply does not stop the transfer, but the run must not
    // end as a success over a block nobody confirmed.
    bool unconfirmed = false;
    while (cursor.offset < geometry.sendLength) {
        if (cursor.fill == 0)
            startBlock(cursor, statusBar, geometry);
        // A frame is sent only on the iteration after it becomes full. If offset has reached
        // sendLength by then, the loop exits with the full frame still in txFrame.
        if (cursor.fill < wholeFrame) {
            engine.txFrame[cursor.fill++] = image.imageProgramBytes[cursor.offset++];
            continue;
        }
        // This is the first address past the filled block: a 64-byte block starting at 0 gives 64.
        const std::int32_t endAddress = cursor.offset / engine.bytesPerAddress;
        progress.setPosition(endAddress);
        if (!insideKeepRange(endAddress)) {
            const std::int16_t result = sendBlock(engine.txFrame, cursor.fill);
            if (isStop(result)) {
                reportFailure(result);
                return result;
            }
            unconfirmed = unconfirmed || result == resultNoReply;
        }
        // The frame is reset even when skipped for the keep range, so the next byte starts a new
        // block.
        cursor.fill = 0;
    }

    // fill > 0 covers both a partial block and the full frame left by the loop; sendLastBlock does
    // not test the keep range.
    std::int16_t result = cursor.fill > 0 ? sendLastBlock(cursor, geometry) : resultOk;
    if (result == resultOk)
        result = sendFixProgramBlock(statusBar, geometry);
    if (result == resultOk)
        result = sendEepromBytes(progress, statusBar);
    // Any failure from the last three stages takes precedence over the unconfirmed-block result.
    if (result == resultOk && unconfirmed)
        result = resultNoReply;
    if (result != resultOk)
        reportFailure(result);
    return result;
}

} // namespace kv
