// The device table and setDeviceGeometry against the values written out by hand.
#include "engine/device_table.h"
#include "engine/engine_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One table row expected for a code: its found text, catalogue column, memory top and family.
struct RowCase {
    std::uint8_t code;
    const char* text;
    int column;
    std::int32_t memoryTop;
    DeviceFamily family;
};

TEST(DeviceTable, EveryServedCode) {
    // Eleven codes have rows; 0xFC and 0xFE share column 6 and memory top 0xA800, and differ only
    // in their text.
    const std::vector<RowCase> cases{
        {0x42, "Found 258", 0, 0x8000, DeviceFamily::pic18},
        {0x43, "Found 2580", 1, 0x8000, DeviceFamily::pic18},
        {0x44, "Found 2480", 2, 0x4000, DeviceFamily::pic18},
        {0x45, "Found 248", 3, 0x4000, DeviceFamily::pic18},
        {0x46, "Found 2320", 4, 0x2000, DeviceFamily::pic18},
        {0x47, "Found 18F25k80", 8, 0x8000, DeviceFamily::pic18},
        {0x48, "Found 18F26k80", 9, 0x10000, DeviceFamily::pic18},
        {0xC7, "Found 24j10", 5, 0x4000, DeviceFamily::pic18},
        {0xFC, "Found 33FJ64", 6, 0xA800, DeviceFamily::sixteenBit},
        {0xFE, "Found 24HJ64", 6, 0xA800, DeviceFamily::sixteenBit},
        {0xFD, "Found 33FJ128 - 24HJ128", 7, 0x15400, DeviceFamily::sixteenBit},
    };
    for (const auto& c : cases) {
        const DeviceRow* row = findDeviceRow(c.code);
        ASSERT_NE(row, nullptr) << int(c.code);
        EXPECT_EQ(row->foundText, c.text);
        EXPECT_EQ(row->column, c.column);
        EXPECT_EQ(row->memoryTop, c.memoryTop);
        EXPECT_EQ(row->family, c.family);
    }
    // Each code tried lies just beside a served one or at an end of the range, and none of them
    // has a row.
    for (int code : {0x00, 0x41, 0x49, 0xC6, 0xFB, 0xFF})
        EXPECT_EQ(findDeviceRow(static_cast<std::uint8_t>(code)), nullptr) << code;
}

// The expected effect of setDeviceGeometry for one code and version.
struct GeometryCase {
    std::uint8_t code;
    std::uint8_t version;
    Bytes vector; // the bootVectorLength bytes expected
    std::int32_t bytesPerAddress;
    std::int32_t bootloaderSize;
};

TEST(SetDeviceGeometry, VectorsAndSizesPerBand) {
    // Versions 5 and above (5, 9 and 32 here) give a bootloader size of 448, and versions 4 and
    // below (0, 1 and 4) give 320. Codes with one byte per address get a four-byte vector, and
    // those with two get an eight-byte one. For 0x46, 0xC7, 0xFC and 0xFE the vector is the same
    // in both bands, while the other codes' first byte changes from 0x40 to 0x80.
    const std::vector<GeometryCase> cases{
        {0x42, 5, {0x40, 0xEF, 0x3F, 0xF0}, 1, 448},
        {0x42, 4, {0x80, 0xEF, 0x3F, 0xF0}, 1, 320},
        {0x43, 9, {0x40, 0xEF, 0x3F, 0xF0}, 1, 448},
        {0x43, 0, {0x80, 0xEF, 0x3F, 0xF0}, 1, 320},
        {0x44, 5, {0x40, 0xEF, 0x1F, 0xF0}, 1, 448},
        {0x45, 4, {0x80, 0xEF, 0x1F, 0xF0}, 1, 320},
        {0x46, 5, {0x80, 0xEF, 0x0F, 0xF0}, 1, 448},
        {0x46, 4, {0x80, 0xEF, 0x0F, 0xF0}, 1, 320},
        {0x47, 5, {0x40, 0xEF, 0x3F, 0xF0}, 1, 448},
        {0x48, 32, {0x40, 0xEF, 0x7F, 0xF0}, 1, 448},
        {0xC7, 5, {0x00, 0xEF, 0x1E, 0xF0}, 1, 448},
        {0xC7, 1, {0x00, 0xEF, 0x1E, 0xF0}, 1, 320},
        {0xFC, 9, {0x00, 0xA8, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}, 2, 448},
        {0xFE, 0, {0x00, 0xA8, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}, 2, 320},
        {0xFD, 9, {0x00, 0x54, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}, 2, 448},
    };
    for (const auto& c : cases) {
        // The reset matters because a vector survives from one call to the next, as the following
        // test shows.
        resetEngineState();
        setDeviceGeometry(c.code, c.version);
        ASSERT_EQ(engine.bootVectorLength, static_cast<std::int32_t>(c.vector.size()));
        EXPECT_EQ(
            Bytes(engine.bootVector.begin(), engine.bootVector.begin() + engine.bootVectorLength),
            c.vector)
            << int(c.code) << " v" << int(c.version);
        EXPECT_EQ(engine.bytesPerAddress, c.bytesPerAddress);
        EXPECT_EQ(engine.bootloaderSize, c.bootloaderSize);
        // bootloaderSizeJ is 1088 for every code and version.
        EXPECT_EQ(engine.bootloaderSizeJ, 1088);
    }
}

TEST(SetDeviceGeometry, NoVectorInTheBandLeavesThePreviousOne) {
    // K80 codes at version 4 and codes without a row all leave the vector from 0xFD at version 9
    // in place, yet bytesPerAddress still changes.
    for (int code : {0x47, 0x48, 0x00, 0xFB}) {
        resetEngineState();
        setDeviceGeometry(0xFD, 9);
        setDeviceGeometry(static_cast<std::uint8_t>(code), 4);
        EXPECT_EQ(engine.bootVectorLength, 8);
        // Comparing the whole container also shows bootVector holds exactly eight bytes.
        EXPECT_EQ(Bytes(engine.bootVector.begin(), engine.bootVector.end()),
                  (Bytes{0x00, 0x54, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}));
        EXPECT_EQ(engine.bytesPerAddress, 1);
    }
}

} // namespace
} // namespace kv
