/*
 * Tests how the POSIX side finds serial devices and names them COM ports. Links in the port map
 * folder named by KESTROVAN_PORTS_DIR come first; tty class folders then add devices under a
 * default naming rule. TtyTree builds such a class folder in a temporary directory so
 * serialDevicesIn and usbAdapterIn can read fake adapters, while fillPortLists and usbAdapterOf
 * read the real system. pairsOf flattens a DeviceSet into port name and friendly name pairs so the
 * whole result is checked in order.
 */
#include "platform/posix/tty_class.h"
#include "serial/port_list.h"
#include "tests/support/pty_port.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kv {
namespace {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, std::string>> pairsOf(const platform::DeviceSet& devices) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& device : devices)
        pairs.emplace_back(device.portName.value_or("<none>"), device.friendlyName);
    return pairs;
}

TEST(PresentDevices, PseudoTerminalInThePortMapIsListedUnderItsComName) {
    test::PtyPort pty(7);
    PortLists lists;
    fillPortLists(lists);
    // The expected name uses the canonical path, links resolved, as the listed name does.
    const std::string devicePath = fs::canonical(pty.devicePath()).string();
    bool found = false;
    // portNames and friendlyNames are parallel lists, so index i of one belongs to index i of the
    // other.
    for (std::size_t i = 0; i < lists.portNames.size(); ++i) {
        if (lists.portNames[i] == "COM7") {
            EXPECT_EQ(lists.friendlyNames[i], "Serial device " + devicePath + " (COM7)");
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

// A tty class folder in sysfs layout with the adapters a test needs: each tty's "device"
// link leads into a device tree where USB devices carry their descriptor strings.
class TtyTree {
  public:
    const std::string& classDir() const { return classDir_; }

    // The USB device folder holds the descriptor files, and the tty sits two levels below it under
    // the interface folder, as in sysfs; an empty product, manufacturer or serial leaves that file
    // out, and every device gets idVendor 0403.
    void addUsb(const std::string& tty, const std::string& usbDevice, const std::string& product,
                const std::string& manufacturer, const std::string& serial = {}) {
        const fs::path usb = fs::path(root_.path()) / "devices" / "usb1" / usbDevice;
        const fs::path port = usb / (usbDevice + ":1.0") / tty;
        fs::create_directories(port / "driver");
        write(usb / "idVendor", "0403");
        if (!product.empty())
            write(usb / "product", product);
        if (!manufacturer.empty())
            write(usb / "manufacturer", manufacturer);
        if (!serial.empty())
            write(usb / "serial", serial);
        addTty(tty, port);
    }

    // A UART lives under devices/platform; its type is written in the class folder, and withDriver
    // false leaves out the driver folder.
    void addUart(const std::string& tty, const std::string& type, bool withDriver = true) {
        const fs::path port = fs::path(root_.path()) / "devices" / "platform" / tty;
        fs::create_directories(withDriver ? port / "driver" : port);
        addTty(tty, port);
        write(fs::path(classDir_) / tty / "type", type);
    }

  private:
    // Each attribute is one line ending in a newline.
    static void write(const fs::path& file, const std::string& line) {
        std::ofstream(file) << line << '\n';
    }

    // The tty's device entry is a directory link to the device folder, which is what the readers
    // follow.
    void addTty(const std::string& tty, const fs::path& device) {
        const fs::path dir = fs::path(classDir_) / tty;
        fs::create_directories(dir);
        fs::create_directory_symlink(device, dir / "device");
    }

    test::TempDir root_;
    // classDir_ is declared after root_, so root_ is already made when its path is read here;
    // swapping the two would read an unmade folder.
    std::string classDir_ = root_.path() + "/class/tty";
};

// location is the USB device folder name, 1-1.4; a serial number's control bytes come back
// escaped, ESC as \x1B and BEL as \x07. An adapter without a serial file gives an empty number,
// and a UART, an unknown tty or a pseudo-terminal gives an empty location.
TEST(PresentDevices, UsbAdapterGivesItsSerialNumberAndBusPath) {
    TtyTree tree;
    tree.addUsb("ttyUSB0", "1-1.4", "FT232R USB UART", "FTDI", "A10KZP3X");
    tree.addUsb("ttyACM0", "2-1", "", "");
    tree.addUart("ttyS0", "4");
    // A device chooses its serial number, a terminal's clear-screen among others.
    tree.addUsb("ttyUSB1", "1-1.5", "FT232R USB UART", "FTDI", "A1\x1b[2J\x07");
    const auto adapter = platform::usbAdapterIn(tree.classDir(), "ttyUSB0");
    EXPECT_EQ(adapter.serialNumber, "A10KZP3X");
    EXPECT_EQ(platform::usbAdapterIn(tree.classDir(), "ttyUSB1").serialNumber, "A1\\x1B[2J\\x07");
    EXPECT_EQ(adapter.location, "1-1.4");
    EXPECT_EQ(platform::usbAdapterIn(tree.classDir(), "ttyACM0").location, "2-1");
    EXPECT_EQ(platform::usbAdapterIn(tree.classDir(), "ttyACM0").serialNumber, "");
    EXPECT_EQ(platform::usbAdapterIn(tree.classDir(), "ttyS0").location, "");
    EXPECT_EQ(platform::usbAdapterIn(tree.classDir(), "ttyUSB9").location, "");

    test::PtyPort pty(8);
    EXPECT_EQ(platform::usbAdapterOf(8).location, "") << "a pseudo-terminal is no USB adapter";
}

// The empty map keeps links out, so only the default rule names ports: ttyS0 becomes COM1, ttyUSBn
// COM33 plus n (ttyUSB2 is COM35) and ttyACMn COM65 plus n (ttyACM1 is COM66), while ttyUSB40 lies
// outside the rule. The friendly name is the product, else the manufacturer, else USB Serial Port.
// A UART of type 0, one without a driver, and tty5 are left out.
TEST(PresentDevices, AdaptersAndRealUartsAreNamedByTheDefaultRule) {
    test::TempDir emptyMap;
    test::ScopedEnv ports("KESTROVAN_PORTS_DIR", emptyMap.path());
    TtyTree tree;
    tree.addUsb("ttyUSB0", "1-1", "FT232R USB UART", "FTDI");
    tree.addUsb("ttyUSB2", "1-3", "", "");
    tree.addUsb("ttyACM1", "1-2", "", "Acme Instruments");
    tree.addUsb("ttyUSB40", "1-4", "Beyond the rule", "");
    tree.addUart("ttyS0", "4");
    tree.addUart("ttyS1", "0");        // the driver's placeholder: no UART behind it
    tree.addUart("ttyS2", "4", false); // no driver
    tree.addUart("tty5", "4");         // not a serial port kind

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"COM1", "Communications Port (COM1)"},
        {"COM33", "FT232R USB UART (COM33)"},
        {"COM35", "USB Serial Port (COM35)"},
        {"COM66", "Acme Instruments (COM66)"},
    };
    EXPECT_EQ(pairsOf(platform::serialDevicesIn(tree.classDir())), expected);
}

// A map link claims its COM name even when it leads nowhere: the pty takes COM1 from ttyS0, and
// the dangling COM33 keeps ttyUSB0 out, leaving ttyUSB1 as COM34. COM9 repeats the pty's device
// and is listed once; COM010 and the COM12 folder are skipped.
TEST(PresentDevices, PortMapLinksComeFirst) {
    test::PtyPort pty(1); // takes COM1 from the built-in UART
    const std::string devicePath = fs::canonical(pty.devicePath()).string();
    const fs::path map = pty.portMapDir();
    fs::create_symlink(pty.devicePath(), map / "COM9");    // same device: listed once
    fs::create_symlink("/nonexistent/tty", map / "COM33"); // opens nothing, yet owns COM33
    fs::create_symlink(pty.devicePath(), map / "COM010");  // not a name opening resolves
    fs::create_directory(map / "COM12");                   // not a character device
    TtyTree tree;
    tree.addUart("ttyS0", "4");
    tree.addUsb("ttyUSB0", "1-1", "FT232R USB UART", "");
    tree.addUsb("ttyUSB1", "1-2", "CP2102 USB to UART Bridge Controller", "");

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"COM1", "Serial device " + devicePath + " (COM1)"},
        {"COM34", "CP2102 USB to UART Bridge Controller (COM34)"},
    };
    EXPECT_EQ(pairsOf(platform::serialDevicesIn(tree.classDir())), expected);
}

// A class folder that does not exist gives an empty set rather than an error.
TEST(PresentDevices, NoSysfsMeansNoDevices) {
    test::TempDir emptyMap;
    test::ScopedEnv ports("KESTROVAN_PORTS_DIR", emptyMap.path());
    EXPECT_TRUE(platform::serialDevicesIn(emptyMap.path() + "/missing").empty());
}

} // namespace
} // namespace kv
