// What --list-ports, a headless run and the station tell a Windows user about the
// adapter's driver: the latency timer above the threshold, and the common bridges whose
// driver is missing.
#include "app/adapter_hints.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// The remedy every latency note ends with.
constexpr std::string_view remedy =
    "; as an administrator, set Device Manager > Ports (COM & LPT) > the port > Properties > "
    "Port Settings > Advanced > Latency Timer (msec) to 1";

// latencyTimerMs is nullopt when no timer is known; hinted says whether a note is expected at all.
struct LatencyCase {
    std::optional<int> latencyTimerMs;
    bool hinted;
};

class LatencyTimerHintTest : public ::testing::TestWithParam<LatencyCase> {};

// The same value feeds both calls: the note stands alone, and the hint is the note prefixed with
// the port name built from 7, COM7. When no hint is expected both must be empty, not merely short.
TEST_P(LatencyTimerHintTest, SaysOnlyATimerAboveTwoMsAndHowToLowerIt) {
    const auto [latency, hinted] = GetParam();
    const std::string note = latencyTimerNote(latency);
    const std::string hint = latencyTimerHint(7, latency);
    if (!hinted) {
        EXPECT_EQ(note, "");
        EXPECT_EQ(hint, "");
        return;
    }
    EXPECT_EQ(note, "the adapter's driver holds each reply for up to " + std::to_string(*latency) +
                        " ms (its latency timer), which can make an update up to three times "
                        "slower" +
                        std::string(remedy));
    EXPECT_EQ(hint, "COM7: " + note);
}

// quickLatencyTimerMs is the boundary: a timer equal to it, or at 1, or unknown, gives no note,
// while 3, 16 and 255 do.
INSTANTIATE_TEST_SUITE_P(Timers, LatencyTimerHintTest,
                         ::testing::Values(LatencyCase{std::nullopt, false}, LatencyCase{1, false},
                                           LatencyCase{quickLatencyTimerMs, false},
                                           LatencyCase{3, true}, LatencyCase{16, true},
                                           LatencyCase{255, true}),
                         [](const auto& info) {
                             // Names cases like 16ms, or none when the timer is unknown.
                             const auto ms = info.param.latencyTimerMs;
                             return test::caseName(info.index,
                                                   ms ? std::to_string(*ms) + "ms" : "none");
                         });

// The ids to look up and the chip name expected for them.
struct BridgeCase {
    platform::UsbIds ids;
    const char* chip; // nullptr: no bridge of the table
};

class UsbSerialBridgeTest : public ::testing::TestWithParam<BridgeCase> {};

TEST_P(UsbSerialBridgeTest, KnowsTheCommonBridgesAndNoOtherDevice) {
    const UsbSerialBridge* bridge = usbSerialBridgeOf(GetParam().ids);
    if (!GetParam().chip) {
        // googletest builds the streamed message only when the check fails, that is only when
        // bridge is not null, so bridge->chip is never read through null.
        EXPECT_EQ(bridge, nullptr) << bridge->chip;
        return;
    }
    // ASSERT ends the test here, so the next line never reads through a null bridge.
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->chip, GetParam().chip);
}

// Lookup is by the vendor and product pair, not by vendor alone: 0x1A86 with 0x55DC or 0xE008, and
// 0x04D8 with 0x000A, find nothing although other products of those vendors do. Several products
// can share a chip name, as four do for CH347, and two vendor ids lead to CH340/CH341.
INSTANTIATE_TEST_SUITE_P(
    Ids, UsbSerialBridgeTest,
    ::testing::Values(
        BridgeCase{{0x0403, 0x6001}, "FTDI"}, BridgeCase{{0x0403, 0x6015}, "FTDI"},
        BridgeCase{{0x10C4, 0xEA60}, "Silicon Labs CP210x"},
        BridgeCase{{0x1A86, 0x7523}, "WCH CH340/CH341"}, BridgeCase{{0x1A86, 0x55D4}, "WCH CH9102"},
        // WCH's ids as its CH341SER and CH343SER drivers list them.
        BridgeCase{{0x4348, 0x5523}, "WCH CH340/CH341"},
        BridgeCase{{0x1A86, 0x5512}, "WCH CH341 in its parallel, I2C and SPI mode"},
        BridgeCase{{0x1A86, 0x55D2}, "WCH CH342"}, BridgeCase{{0x1A86, 0x55D3}, "WCH CH343"},
        BridgeCase{{0x1A86, 0x55D5}, "WCH CH344"}, BridgeCase{{0x1A86, 0x55D7}, "WCH CH9103"},
        BridgeCase{{0x1A86, 0x55D8}, "WCH CH9101"}, BridgeCase{{0x1A86, 0x55DA}, "WCH CH347"},
        BridgeCase{{0x1A86, 0x55DB}, "WCH CH347"}, BridgeCase{{0x1A86, 0x55DD}, "WCH CH347"},
        BridgeCase{{0x1A86, 0x55DE}, "WCH CH347"}, BridgeCase{{0x1A86, 0x55DF}, "WCH CH9104"},
        // On neither of WCH's serial drivers' lists.
        BridgeCase{{0x1A86, 0x55DC}, nullptr}, BridgeCase{{0x1A86, 0xE008}, nullptr},
        BridgeCase{{0x067B, 0x2303}, "Prolific PL2303"},
        BridgeCase{{0x04D8, 0x00DF}, "Microchip MCP2200"},
        BridgeCase{{0x04D8, 0x00DD}, "Microchip MCP2221"},
        // A PIC of the vendor's own ids, an Arduino, a mouse.
        BridgeCase{{0x04D8, 0x000A}, nullptr}, BridgeCase{{0x2341, 0x0043}, nullptr},
        BridgeCase{{0x046D, 0xC077}, nullptr}),
    [](const auto& info) {
        // Cases without a bridge are named none.
        return test::caseName(info.index, info.param.chip ? info.param.chip : "none");
    });

// A device seen without a working COM port, with the full note expected for it; an empty note
// means nothing is said.
struct DriverlessCase {
    platform::DriverlessUsbDevice device;
    std::string note;
};

class DriverlessAdapterNoteTest : public ::testing::TestWithParam<DriverlessCase> {};

TEST_P(DriverlessAdapterNoteTest, NamesTheBridgeAndWhatToDo) {
    EXPECT_EQ(driverlessAdapterNote(GetParam().device), GetParam().note);
}

// A note has the form description (instance id): chip and why there is no COM port, then the
// remedy; with an empty description only the instance id is shown. The device's third value picks
// the wording: 22 gives disabled, 10 gives a failing driver with code 10 quoted, and 28, 1 and 0
// give a missing driver. The remedy follows the chip: CH343 needs CH343SER, CH340/CH341 needs
// CH341SER. The ESC byte in a description appears as the four characters \x1B, so device text
// cannot drive the terminal.
INSTANTIATE_TEST_SUITE_P(
    Devices, DriverlessAdapterNoteTest,
    ::testing::Values(
        DriverlessCase{{"USB\\VID_1A86&PID_7523\\5&2A3B4C&0&2", "USB2.0-Serial", 0},
                       "USB2.0-Serial (USB\\VID_1A86&PID_7523\\5&2A3B4C&0&2): WCH CH340/CH341 "
                       "USB-serial bridge without its driver, so no COM port; install WCH's "
                       "CH341SER driver"},
        DriverlessCase{{"USB\\VID_0403&PID_6001\\A10K1234", "", 28},
                       "USB\\VID_0403&PID_6001\\A10K1234: FTDI USB-serial bridge without its "
                       "driver, so no COM port; install FTDI's VCP driver (CDM)"},
        DriverlessCase{{"USB\\VID_04D8&PID_00DD&MI_00\\7&1D2E&0&0000", "MCP2221", 1},
                       "MCP2221 (USB\\VID_04D8&PID_00DD&MI_00\\7&1D2E&0&0000): Microchip MCP2221 "
                       "USB-serial bridge without its driver, so no COM port; install "
                       "Microchip's MCP2221 driver"},
        DriverlessCase{{"USB\\VID_067B&PID_2303\\6&3B&0&1", "USB-Serial Controller", 22},
                       "USB-Serial Controller (USB\\VID_067B&PID_2303\\6&3B&0&1): Prolific "
                       "PL2303 USB-serial bridge disabled in Device Manager, so no COM port; "
                       "enable it there"},
        DriverlessCase{{"USB\\VID_10C4&PID_EA60\\0001", "CP2102 USB to UART", 10},
                       "CP2102 USB to UART (USB\\VID_10C4&PID_EA60\\0001): Silicon Labs CP210x "
                       "USB-serial bridge whose driver fails (Device Manager shows code 10), so "
                       "no COM port; reinstall the Silicon Labs CP210x VCP driver"},
        // The description is the device's own text.
        DriverlessCase{{"USB\\VID_1A86&PID_7523\\1", "Serial\x1b[2J", 28},
                       "Serial\\x1B[2J (USB\\VID_1A86&PID_7523\\1): WCH CH340/CH341 USB-serial "
                       "bridge without its driver, so no COM port; install WCH's CH341SER "
                       "driver"},
        DriverlessCase{{"USB\\VID_1A86&PID_55D3\\5&1&0&3", "USB Single Serial", 28},
                       "USB Single Serial (USB\\VID_1A86&PID_55D3\\5&1&0&3): WCH CH343 USB-serial "
                       "bridge without its driver, so no COM port; install WCH's CH343SER driver"},
        DriverlessCase{{"USB\\VID_4348&PID_5523\\1", "", 28},
                       "USB\\VID_4348&PID_5523\\1: WCH CH340/CH341 USB-serial bridge without "
                       "its driver, so no COM port; install WCH's CH341SER driver"},
        DriverlessCase{{"USB\\VID_1A86&PID_5512\\1", "USB-EPP/I2C... CH341A", 28},
                       "USB-EPP/I2C... CH341A (USB\\VID_1A86&PID_5512\\1): WCH CH341 in its "
                       "parallel, I2C and SPI mode, which has no COM port with any driver; a "
                       "USB-serial adapter needs the chip in its serial mode"},
        // Not a bridge: another program's business.
        DriverlessCase{{"USB\\VID_046D&PID_C077\\5&1&0&1", "USB Receiver", 28}, ""},
        DriverlessCase{{"USB\\VID_04D8&PID_000A\\1", "PIC CDC device", 28}, ""},
        DriverlessCase{{"USB\\ROOT_HUB30\\4&1&0&0", "", 28}, ""}),
    [](const auto& info) { return test::caseName(info.index, info.param.device.instanceId); });

} // namespace
} // namespace kv
