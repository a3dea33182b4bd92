/*
 * Gives two kinds of driver advice as text: a note when a measured latency timer exceeds
 * quickLatencyTimerMs, and, for a USB device without a working driver, which bridge chip it is and
 * what to install or enable. usbSerialBridgeOf scans the bridges table front to back and returns
 * the first entry whose vendor matches and whose product is 0 or equal, so a product-0 entry
 * shadows every later entry of its vendor. driverlessAdapterNote reads the ids from the device's
 * instance id, looks up the bridge, labels the device by its escaped description and id, then
 * picks one sentence by the serial flag and the problem code.
 */
#include "app/adapter_hints.h"

#include "platform/escaped_controls.h"

#include <array>

namespace kv {
namespace {

// Device Manager's problem codes (CM_PROB_* of cfgmgr32.h) that mean the driver is
// missing rather than failing.
constexpr unsigned long problemNotConfigured = 1;
constexpr unsigned long problemReinstall = 18;
constexpr unsigned long problemFailedInstall = 28;
// Kept out of driverMissing: a disabled device gets advice to enable it, not to install a driver.
constexpr unsigned long problemDisabled = 22;

// The specific products before their vendor's entry for the rest. WCH's ids are its own
// drivers' lists: CH341SER (CH340, CH341, also under WCH's older vendor id 4348) and
// CH343SER (CH342, CH343, CH344, CH347, CH339, CH346 and the CH910x family); a WCH id on
// neither list gets no advice rather than a wrong one.
constexpr std::string_view ch341Driver = "WCH's CH341SER driver";
constexpr std::string_view ch343Driver = "WCH's CH343SER driver";
// Lookup follows this array's order and the first match wins; a WCH id absent here matches
// nothing, since no WCH entry has product 0.
constexpr std::array bridges = {
    UsbSerialBridge{0x0403, 0, "FTDI", "FTDI's VCP driver (CDM)"},
    UsbSerialBridge{0x10C4, 0, "Silicon Labs CP210x", "the Silicon Labs CP210x VCP driver"},
    UsbSerialBridge{0x1A86, 0x7522, "WCH CH340/CH341", ch341Driver},
    UsbSerialBridge{0x1A86, 0x7523, "WCH CH340/CH341", ch341Driver},
    UsbSerialBridge{0x1A86, 0x5523, "WCH CH340/CH341", ch341Driver},
    UsbSerialBridge{0x4348, 0x5523, "WCH CH340/CH341", ch341Driver},
    UsbSerialBridge{0x1A86, 0x5512, "WCH CH341 in its parallel, I2C and SPI mode",
                    "WCH's CH341PAR driver", false},
    UsbSerialBridge{0x1A86, 0x55D2, "WCH CH342", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55D3, "WCH CH343", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55D4, "WCH CH9102", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55D5, "WCH CH344", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55D6, "WCH CH9143", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55D7, "WCH CH9103", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55D8, "WCH CH9101", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55DA, "WCH CH347", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55DB, "WCH CH347", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55DD, "WCH CH347", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55DE, "WCH CH347", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55DF, "WCH CH9104", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55E7, "WCH CH339", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55E8, "WCH CH9114", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55E9, "WCH CH9111", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55EA, "WCH CH9111", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55EB, "WCH CH346", ch343Driver},
    UsbSerialBridge{0x1A86, 0x55EC, "WCH CH346", ch343Driver},
    UsbSerialBridge{0x067B, 0, "Prolific PL2303", "Prolific's PL2303 driver"},
    UsbSerialBridge{0x04D8, 0x00DF, "Microchip MCP2200", "Microchip's MCP2200 driver"},
    UsbSerialBridge{0x04D8, 0x00DD, "Microchip MCP2221", "Microchip's MCP2221 driver"},
};

// Zero counts as missing too, so a driverless device reporting no problem code still gets install
// advice; codes outside these and problemDisabled fall to the reinstall sentence.
bool driverMissing(unsigned long problem) {
    return problem == 0 || problem == problemNotConfigured || problem == problemReinstall ||
           problem == problemFailedInstall;
}

} // namespace

std::string latencyTimerNote(std::optional<int> latencyTimerMs) {
    // None, 1 or 2 ms give an empty string; 16 gives the note with "16 ms" in it.
    if (!latencyTimerMs || *latencyTimerMs <= quickLatencyTimerMs)
        return {};
    return "the adapter's driver holds each reply for up to " + std::to_string(*latencyTimerMs) +
           " ms (its latency timer), which can make an update up to three times slower; as an "
           "administrator, set Device Manager > Ports (COM & LPT) > the port > Properties > "
           "Port Settings > Advanced > Latency Timer (msec) to 1";
}

std::string latencyTimerHint(int comNumber, std::optional<int> latencyTimerMs) {
    const std::string note = latencyTimerNote(latencyTimerMs);
    // An empty note is returned without the prefix, so callers can test the result for emptiness.
    return note.empty() ? note : "COM" + std::to_string(comNumber) + ": " + note;
}

const UsbSerialBridge* usbSerialBridgeOf(platform::UsbIds ids) {
    for (const UsbSerialBridge& bridge : bridges) {
        if (bridge.vendor == ids.vendor && (bridge.product == 0 || bridge.product == ids.product))
            return &bridge;
    }
    return nullptr;
}

std::string driverlessAdapterNote(const platform::DriverlessUsbDevice& device) {
    // An instance id from which no ids can be read gives no bridge and so an empty note.
    const auto ids = platform::usbIdsOf(device.instanceId);
    const UsbSerialBridge* bridge = ids ? usbSerialBridgeOf(*ids) : nullptr;
    if (!bridge)
        return {};
    // The description comes from the device's own strings.
    const std::string id = escapedControls(device.instanceId);
    std::string note =
        device.description.empty() ? id : escapedControls(device.description) + " (" + id + ")";
    // A chip in a non-serial mode gets no install advice, whatever its problem code.
    if (!bridge->serial)
        return note + ": " + std::string(bridge->chip) +
               ", which has no COM port with any driver; a USB-serial adapter needs the chip "
               "in its serial mode";
    note += ": " + std::string(bridge->chip) + " USB-serial bridge ";
    const std::string driver(bridge->driver);
    // Order matters: the missing-driver codes first, then disabled (22), then any other code,
    // reported by its number with reinstall advice.
    if (driverMissing(device.problem))
        return note + "without its driver, so no COM port; install " + driver;
    if (device.problem == problemDisabled)
        return note + "disabled in Device Manager, so no COM port; enable it there";
    return note + "whose driver fails (Device Manager shows code " +
           std::to_string(device.problem) + "), so no COM port; reinstall " + driver;
}

} // namespace kv
