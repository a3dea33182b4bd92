/*
 * Gives tests two catalogue samples and three helpers. One builds a simulated identity whose board
 * index and prep code match what image identification reads from the selected image. One returns
 * the sample's program with its key stream removed. One checks whether device memory holds that
 * program. Each helper builds the payload catalogue before reading it.
 */
#include "tests/support/sample_images.h"

#include "payload/image_selection.h"
#include "payload/key_rule.h"
#include "payload/payload_catalogue.h"
#include "payload/program_scrambling.h"

#include <algorithm>

namespace kv::test {

const SampleImage sample16Bit{"dsPIC33FJ64 sample", 0xFC, 6, 8};
const SampleImage sampleK80{"PIC18F26K80 sample", 0x48, 9, 4};

sim::Identity suitedIdentity(const SampleImage& sample) {
    buildPayloadCatalogue();
    MemoryImage image;
    // Selection fills image for the sample's device code, and identification then reads the board
    // index and prep code the simulator must report.
    selectImage(sample.deviceCode, 0, image);
    const Identification wanted = readImageIdentification(image, sample.deviceCode, 1);
    sim::Identity identity;
    identity.deviceCode = sample.deviceCode;
    identity.biosVersion = 9;
    identity.boardIndex = wanted.boardIndex;
    identity.prepCode = wanted.prepCode;
    return identity;
}

std::vector<std::uint8_t> plainImage(const SampleImage& sample) {
    buildPayloadCatalogue();
    const PayloadImage& slot = payloadCatalogue[0][sample.column];
    const BlockGeometry geometry = blockGeometryOfColumn(sample.column);
    std::vector<std::uint8_t> plain(slot.programBytes, slot.programBytes + slot.programLength);
    // Each byte is XORed with the key byte for the start address of its block. With a block size
    // of 64 and 2 bytes per address, byte 130 lies in the block at 128 and uses key index 64.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const auto blockStart =
            static_cast<std::int32_t>(i) / geometry.blockSize * geometry.blockSize;
        plain[i] ^= keyByte(blockStart / geometry.bytesPerAddress, 1);
    }
    return plain;
}

bool holdsSample(const std::vector<std::uint8_t>& memory, const SampleImage& sample) {
    const auto expected = plainImage(sample);
    // The first bootVectorBytes bytes are left out of the comparison. Memory may be longer than
    // the image, and only its start is compared.
    const auto skip = static_cast<long>(sample.bootVectorBytes);
    return memory.size() >= expected.size() &&
           std::equal(expected.begin() + skip, expected.end(), memory.begin() + skip);
}

} // namespace kv::test
