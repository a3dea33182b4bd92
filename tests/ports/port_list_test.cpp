/*
 * Tests the port listing that fillPortLists builds from the devices of a ListedDevices object, and
 * the helpers mapping between a zero-based port index and a position in the listed names. Names
 * are taken while they start with COM in any letter case and carry a number from 1 upwards in at
 * most six characters. A name too short for that, or naming another kind of port, is skipped; any
 * other bad name, or a device without a port name, ends the listing.
 */
#include "serial/port_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

using platform::DeviceSet;
using platform::ListedDevices;
using Names = std::vector<std::string>;

// A device of the double whose friendly name tells its port name.
platform::SerialDevice device(const char* portName) {
    return {portName, std::string("Port ") + portName};
}

platform::SerialDevice deviceWithoutPortName() {
    return {std::nullopt, "Unnamed"};
}

PortLists listed(const DeviceSet& devices) {
    // fillPortLists runs while double_ is alive, so it lists exactly the devices given here.
    ListedDevices double_(devices);
    PortLists lists;
    fillPortLists(lists);
    return lists;
}

struct ListingCase {
    const char* what;
    DeviceSet devices;
    Names listed;
};

TEST(PortListing, ListsTheComPortsUpToTheFirstUnusableName) {
    const ListingCase cases[] = {
        {"no ports at all", {}, {}},
        {"plain ports", {device("COM1"), device("COM3")}, {"COM1", "COM3"}},
        {"a parallel port is skipped",
         {device("COM1"), device("LPT1"), device("COM3")},
         {"COM1", "COM3"}},
        {"too short to be a COM name", {device("CO"), device("COM2")}, {"COM2"}},
        {"longer than six characters ends it",
         {device("COM1"), device("COM1000"), device("COM3")},
         {"COM1"}},
        {"six characters are fine", {device("COM999")}, {"COM999"}},
        {"COM0 ends it", {device("COM2"), device("COM0"), device("COM3")}, {"COM2"}},
        {"no number ends it", {device("COMx"), device("COM2")}, {}},
        {"a negative number ends it", {device("COM-1"), device("COM2")}, {}},
        {"no port name ends it",
         {device("COM2"), deviceWithoutPortName(), device("COM3")},
         {"COM2"}},
        {"lower case is listed", {device("com5"), device("Com6")}, {"com5", "Com6"}},
    };
    for (const auto& c : cases) {
        const PortLists lists = listed(c.devices);
        EXPECT_EQ(lists.portNames, c.listed) << c.what;
        ASSERT_EQ(lists.friendlyNames.size(), lists.portNames.size()) << c.what;
        for (std::size_t i = 0; i < lists.portNames.size(); ++i)
            EXPECT_EQ(lists.friendlyNames[i], "Port " + lists.portNames[i]) << c.what;
    }
}

TEST(PortListing, ListsTheSamePortsOnEveryShowing) {
    // An early end must not leave the next listing starting part-way through the devices.
    for (const DeviceSet& devices :
         {DeviceSet{device("COM1"), device("COM2"), device("COM0"), device("COM3")},
          DeviceSet{device("LPT1"), device("COM2"), deviceWithoutPortName()},
          DeviceSet{device("COM4"), device("COM5")}}) {
        // The first two sets end their listing early, at COM0 and at the nameless device; a second
        // listing must still start from the first device and give the same entries.
        const PortLists first = listed(devices);
        const PortLists second = listed(devices);
        EXPECT_FALSE(first.portNames.empty());
        EXPECT_EQ(second.portNames, first.portNames);
        EXPECT_EQ(second.friendlyNames, first.friendlyNames);
    }
}

TEST(PortListing, LongFriendlyNamesAreCut) {
    const std::string longName(250, 'x');
    const PortLists lists = listed({{"COM4", longName}, {"COM5", ""}});
    ASSERT_EQ(lists.friendlyNames.size(), 2u);
    // A 250-character name is cut to friendlyNameLimit characters; an empty one stays empty and
    // its port is still listed.
    EXPECT_EQ(lists.friendlyNames[0], longName.substr(0, friendlyNameLimit));
    EXPECT_EQ(lists.friendlyNames[1], "");
}

TEST(PortListing, NextPortAndCloseCheckTheirArguments) {
    ListedDevices double_({device("COM2"), device("COM4")});
    std::string portName;
    // A null set or a null port-name pointer gives -1; a valid set gives 1 per port and 0 once the
    // devices run out.
    EXPECT_EQ(nextPort(nullptr, &portName), -1);
    PortList set = openPortList();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(nextPort(set.get(), nullptr), -1);
    // The friendly name is optional.
    EXPECT_EQ(nextPort(set.get(), &portName), 1);
    EXPECT_EQ(portName, "COM2");
    EXPECT_EQ(nextPort(set.get(), &portName), 1);
    EXPECT_EQ(portName, "COM4");
    EXPECT_EQ(nextPort(set.get(), &portName), 0);
    // closePortList gives 1 for an open set and 0 for null.
    EXPECT_EQ(closePortList(std::move(set)), 1);
    EXPECT_EQ(closePortList(nullptr), 0);
}

TEST(PortListing, PortIndexToListPosition) {
    const Names names = {"COM3", "com5", "COM12", "COM5"};
    // Port indexes are zero-based, so index 2 is COM3; index 4 finds "com5" at 1 before "COM5" at
    // 3. A port not listed, such as COM1 or the COM0 of index -1, falls back to position 0, as
    // does an empty list.
    const std::pair<std::int16_t, int> cases[] = {
        {2, 0},  // COM3
        {4, 1},  // the first entry equal apart from letter case
        {11, 2}, // COM12
        {0, 0},  // COM1 is not listed: the first entry
        {-1, 0}, // "COM0"
    };
    for (const auto& [portIndex, position] : cases)
        EXPECT_EQ(portToListIndex(names, portIndex), position) << "port index " << portIndex;
    EXPECT_EQ(portToListIndex({}, 3), 0);
}

TEST(PortListing, ListPositionToPortIndex) {
    const Names names = {"COM3", "com5", "COM12", "", "COM", "MOC 8", "COM1O2", "CMO+7x"};
    // The index is the number read from the name minus one: "COM12" gives 11, "MOC 8" gives 7,
    // "CMO+7x" gives 6 and "COM1O2" gives 0; "com5" gives -1, while an empty name, "COM" and any
    // position outside the list give 0.
    const std::pair<int, std::int16_t> cases[] = {
        {0, 2},  {1, -1}, // lower case reads as no number
        {2, 11}, {3, 0},  // an empty entry
        {4, 0},           // nothing after the capitals
        {5, 7},  {6, 0},  // the number ends at the next capital: "1"
        {7, 6},  {-1, 0}, // free text in the box: no entry
        {8, 0},           // past the end
    };
    for (const auto& [position, portIndex] : cases)
        EXPECT_EQ(listIndexToPort(names, position), portIndex) << "position " << position;
}

} // namespace
} // namespace kv
