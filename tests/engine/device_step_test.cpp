// The per-code step of a run: limits, size rules, K80 rules and the order of checks.
#include "engine/device_table.h"
#include "engine/outcome_report.h"
#include "engine/selected_image.h"
#include "payload/catalogue_slots.h"
#include "payload/payload_catalogue.h"
#include "tests/engine/engine_harness.h"

namespace kv::test {
namespace {

using DeviceStep = EngineTest;

// One run step: the device code and bootloader version, the catalogue column the image is placed
// in and its length, then whether the step accepts. It also holds the geometry and padLastBlock
// expected afterwards, and the panel 2 text and verdict.
struct StepCase {
    std::uint8_t code;
    std::uint8_t version;
    int column;
    std::size_t imageLength;
    bool accepted;
    std::int32_t programLimit;
    std::int32_t sendLength;
    std::int32_t blockSize;
    std::int16_t padLastBlock;
    std::string deviceText; // panel 2 afterwards
    std::string verdict;
};

TEST_F(DeviceStep, LimitsAndSizeRules) {
    // The expected limits follow the device table tests. For example, code 0x42 at version 5 gives
    // 0x8000 − 448 (0x1C0) = 0x7E40, and at version 4 gives 0x8000 − 320 = 0x7EC0. Code 0xC7 takes
    // 1088 off, so 0x4000 becomes 0x3BC0. The two-byte-per-address rows take 0x80 off and accept
    // up to twice the limit, so 0xA780 × 2 = 0x14F00 passes and 0x14F01 is too big. On those rows
    // sendLength is the whole image, while elsewhere it is the image capped at the limit. A
    // one-byte image is refused as empty, and a two-byte one is accepted.
    const std::vector<StepCase> cases{
        {0x42, 4, 0, 0x8000, true, 0x7EC0, 0x7EC0, 64, 0, "Found 258", ""},
        {0x42, 5, 0, 0x8000, true, 0x7E40, 0x7E40, 64, 0, "Found 258", ""},
        {0x42, 5, 0, 2, true, 0x7E40, 2, 64, 0, "Found 258", ""},
        {0x42, 5, 0, 1, false, 0x7E40, 1, 64, 0, "", " No Hex inside !! "},
        {0x44, 0, 2, 100, true, 0x3EC0, 100, 64, 0, "Found 2480", ""},
        {0x46, 5, 4, 0x3000, true, 0x1E40, 0x1E40, 64, 0, "Found 2320", ""},
        {0xC7, 5, 5, 0x4000, true, 0x3BC0, 0x3BC0, 64, 0, "Found 24j10", ""},
        {0x47, 5, 8, 100, true, 0x7E40, 100, 64, 1, "Found 18F25k80", ""},
        {0x48, 9, 9, 0x10000, true, 0xFE40, 0xFE40, 64, 1, "Found 18F26k80", ""},
        {0xFC, 9, 6, 0x14F00, true, 0xA780, 0x14F00, 256, 0, "Found 33FJ64", ""},
        {0xFE, 9, 6, 0x14F01, false, 0xA780, 0x14F01, 256, 0, "", " Hex too Big !! "},
        {0xFD, 0, 7, 0x2A700, true, 0x15380, 0x2A700, 256, 0, "Found 33FJ128 - 24HJ128", ""},
        {0xFD, 0, 7, 0x2A701, false, 0x15380, 0x2A701, 256, 0, "", " Hex too Big !! "},
    };
    for (const auto& c : cases) {
        // The trace names the failing case by its code and length in hex.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.code) << " " << c.imageLength);
        RecordingView view(EditionWindow::A);
        // The image is filled with 0x5A and carries an eight-byte reset vector.
        placeTestImage(0, c.column, Bytes(c.imageLength, 0x5A), {1, 2, 3, 4, 5, 6, 7, 8});
        engine.DeviceCode = c.code;
        engine.BiosVersion = c.version;
        // padLastBlock is set to 1 before every case, so the expectations show which codes clear
        // it; in this table only 0x47 and 0x48 leave it at 1.
        engine.padLastBlock = 1;
        selectImage(c.code, 0, selectedImage);
        RunGeometry geometry;
        EXPECT_EQ(applyDeviceStep(view.bar, geometry), c.accepted);
        // Refused cases show "Warning" on panel 2 instead of the device text.
        EXPECT_EQ(view.bar.text(2), c.accepted ? c.deviceText : "Warning");
        EXPECT_EQ(view.verdictText, c.verdict);
        EXPECT_EQ(engine.padLastBlock, c.padLastBlock);
        EXPECT_EQ(geometry.programLimit, c.programLimit);
        // Send length and block size are checked only for accepted images; blocks are 64 bytes on
        // the one-byte rows and 256 on the others.
        if (c.accepted) {
            EXPECT_EQ(geometry.sendLength, c.sendLength);
            EXPECT_EQ(geometry.blockSize, c.blockSize);
        }
        // Clearing the slot keeps one case's image out of the next.
        clearSlot(0, c.column);
    }
}

TEST_F(DeviceStep, UnknownCodeComesBeforeTheMissingImage) {
    // These codes have no table row and no image is placed, so a lone unknown-device verdict shows
    // the code is checked before the image.
    for (int code : {0x00, 0x49, 0xFB}) {
        RecordingView view(EditionWindow::B);
        engine.panelDevice = 3;
        engine.DeviceCode = static_cast<std::uint8_t>(code);
        selectImage(engine.DeviceCode, 0, selectedImage);
        RunGeometry geometry;
        EXPECT_FALSE(applyDeviceStep(view.bar, geometry));
        EXPECT_EQ(view.calls, std::vector<std::string>{"verdict: Error !! |0000ff|0"});
        // With panelDevice 3, the message goes to panel 3.
        EXPECT_EQ(view.bar.writes, std::vector<std::string>{"3:Unknow Device"});
        EXPECT_EQ(lastRunOutcome(), RunOutcome::unknownDevice);
    }
}

// With panelDevice 0, an accepted step writes nothing to any panel.
TEST_F(DeviceStep, NoDeviceTextWhenThePanelIsZero) {
    RecordingView view(EditionWindow::C);
    engine.panelDevice = 0;
    placeTestImage(0, 0, Bytes(100, 1), {1, 2, 3, 4});
    engine.DeviceCode = 0x42;
    selectImage(0x42, 0, selectedImage);
    RunGeometry geometry;
    EXPECT_TRUE(applyDeviceStep(view.bar, geometry));
    EXPECT_TRUE(view.bar.writes.empty());
}

TEST_F(DeviceStep, K80KeepsOnlyTheFirstResetInstruction) {
    struct Case {
        std::uint8_t code;
        int column;
        Bytes vector;
        Bytes after;
    };
    // Of these cases only 0x48 is changed: its eight-byte vector keeps the first four bytes and
    // has the rest zeroed, while 0x47's four-byte vector and 0x42's eight-byte one stay as placed.
    const std::vector<Case> cases{
        {0x48, 9, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 0, 0, 0, 0}},
        {0x47, 8, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {0x42, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        RecordingView view(EditionWindow::A);
        placeTestImage(0, c.column, Bytes(300, 0x33), c.vector);
        engine.DeviceCode = c.code;
        engine.BiosVersion = 5;
        selectImage(c.code, 0, selectedImage);
        RunGeometry geometry;
        ASSERT_TRUE(applyDeviceStep(view.bar, geometry));
        // The change is seen in the catalogue slot itself.
        const PayloadImage& slot = payloadCatalogue[0][c.column];
        EXPECT_EQ(Bytes(slot.resetVector, slot.resetVector + slot.resetVectorLength), c.after);
    }
}

TEST_F(DeviceStep, K80WithALowerBandBootloaderIsRefused) {
    for (std::uint8_t code : {std::uint8_t{0x47}, std::uint8_t{0x48}}) {
        RecordingView view(EditionWindow::A);
        placeTestImage(0, code == 0x47 ? 8 : 9, Bytes(300, 0x33), {1, 2, 3, 4, 5, 6, 7, 8});
        engine.DeviceCode = code;
        // Version 4 puts both of these codes in the lower band, which these codes refuse.
        engine.BiosVersion = 4;
        selectImage(code, 0, selectedImage);
        RunGeometry geometry;
        EXPECT_FALSE(applyDeviceStep(view.bar, geometry));
        // The BIOS line shows the version as two digits, and the verdict follows it.
        EXPECT_EQ(view.calls,
                  (std::vector<std::string>{"biosLine:BIOS:04 - TLB_R02 - Preparation00",
                                            "verdict: Incompatible Bootloader !! |0000ff|0"}));
        // The length left from before the step stays at 8.
        EXPECT_EQ(engine.bootVectorLength, 8) << "no vector was chosen";
    }
}

} // namespace
} // namespace kv::test
