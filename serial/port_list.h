#pragma once
// Port discovery for the port-choice dialog: a listing of the present COM ports over the
// device-setup service, and the two paired lists the dialog shows (friendly names) and
// keeps hidden (port names).
//
// A listing keeps its position between calls of nextPort and starts again from the
// first device after every end, however the listing ended.
#include "platform/devices.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// A port name fits in 7 bytes with its terminating zero: three letters and at most three
// digits. A longer one ends the listing.
inline constexpr std::size_t portNameLimit = 6;
// Longer friendly names are cut to this many characters.
inline constexpr std::size_t friendlyNameLimit = 199;

using PortList = std::unique_ptr<platform::DeviceSet>;

// The present devices, or none (the invalid set) when they cannot be listed.
PortList openPortList();

// 1: portName (and friendlyName when given) hold the next COM port of the set.
// 0: the listing has ended. It ends at the last device, and early at a device without a
// port name, with one longer than portNameLimit, or with a number below 1 after its
// "com" (any letter case). Devices whose names do not start with "com" (LPT1) are
// skipped.
// -1: set or portName is missing.
int nextPort(const platform::DeviceSet* set, std::string* portName,
             std::string* friendlyName = nullptr);

// Destroys the set: 1, or 0 when there was none.
int closePortList(PortList set);

// The dialog's two lists, entry i of one belonging to entry i of the other.
struct PortLists {
    std::vector<std::string> friendlyNames;
    std::vector<std::string> portNames;
};

// Empties both lists and fills them from one listing.
void fillPortLists(PortLists& lists);

// The position in portNames of "COM<portIndex + 1>" (any letter case), or 0.
int portToListIndex(const std::vector<std::string>& portNames, std::int16_t portIndex);

// The port index the entry at position names: its text past leading 'C', 'O', 'M'
// capitals, up to the next of them, read as decimal, minus 1. 0 for a position
// outside the list, an empty entry or one of those capitals only. A lower-case "com5"
// reads as 0 and gives -1.
std::int16_t listIndexToPort(const std::vector<std::string>& portNames, int position);

} // namespace kv
