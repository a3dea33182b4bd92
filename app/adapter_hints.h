#pragma once
// What Kestrovan tells a Windows user about the USB-serial adapter's driver, which it
// cannot change without an administrator: a latency timer that slows every block, and a
// bridge whose driver is missing, so that it has no COM port at all.
#include "platform/adapter_driver.h"
#include "platform/usb_device_ids.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The longest latency timer that costs an update little. Each block of the image waits
// for the device's one-byte reply, and a driver hands that reply on only when its timer
// runs out: at 115200 baud a block of a PIC18 image takes about 9 ms on the line, so
// FTDI's default of 16 ms makes the update two to three times slower, while 2 ms adds
// about a fifth.
inline constexpr int quickLatencyTimerMs = 2;

// "the adapter's driver holds each reply for up to 16 ms (its latency timer), ...; set
// ... Latency Timer (msec) to 1": the remedy, by the menu path of FTDI's port properties.
// Empty when latencyTimerMs is none or at most quickLatencyTimerMs.
std::string latencyTimerNote(std::optional<int> latencyTimerMs);

// The note as a line of its own about COM<comNumber> ("COM5: the adapter's driver ...");
// empty when the note is.
std::string latencyTimerHint(int comNumber, std::optional<int> latencyTimerMs);

// A common USB-serial bridge, and the driver its maker ships for Windows.
struct UsbSerialBridge {
    std::uint16_t vendor;
    // 0: every product of the vendor.
    std::uint16_t product;
    std::string_view chip;
    std::string_view driver;
    // False for a chip in a mode without a serial port (WCH's CH341 as a parallel, I2C
    // and SPI bridge): no driver gives it a COM port.
    bool serial = true;
};

// The bridge of the ids; none for any other device (Microchip's own ids are the bridges
// MCP2200 and MCP2221 only: the vendor's other products include the devices themselves).
const UsbSerialBridge* usbSerialBridgeOf(platform::UsbIds ids);

// For a driverless device that is a common bridge: what it is, why it has no COM port and
// what to install or do ("USB2.0-Serial (USB\VID_1A86&PID_7523\5&2A3B4C&0&2): WCH
// CH340/CH341 USB-serial bridge without its driver, so no COM port; install WCH's
// CH341SER driver"). Empty for every other device.
std::string driverlessAdapterNote(const platform::DriverlessUsbDevice& device);

} // namespace kv
