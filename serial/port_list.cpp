/*
 * Lists the present COM ports one call at a time and builds the dialog's paired lists from them.
 * nextPort walks the platform device set using the file-wide listing position and skips devices
 * not named "com…". Whenever the walk stops, endListing resets that position, so the next call
 * starts again at device 0. fillPortLists calls nextPort until it stops returning 1, appending to
 * both vectors together so that index i matches in each. portToListIndex and listIndexToPort
 * convert between a 0-based port index and a list position by building or parsing the "COMn" text.
 */
#include "serial/port_list.h"

#include "serial/decimal_text.h"

#include <string_view>

namespace kv {
namespace {

// Where the listing in progress stands; started is false between listings.
struct ListingState {
    bool started = false;
    std::size_t position = 0;
};
// Shared by every call of nextPort whatever set it is given, so only one listing can be in
// progress at a time.
ListingState listing;

int endListing() {
    listing = {};
    return 0;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

constexpr std::string_view comCapitals = "COM";

} // namespace

PortList openPortList() {
    return platform::openDeviceSet();
}

int nextPort(const platform::DeviceSet* set, std::string* portName, std::string* friendlyName) {
    if (!set || !portName)
        return -1;
    // The first call after an end starts again from device 0.
    if (!listing.started)
        listing = {true, 0};
    for (;;) {
        const auto device = platform::deviceAt(*set, listing.position);
        if (!device || !device->portName || device->portName->size() > portNameLimit)
            return endListing();
        // The position moves on before the name checks, so a skipped device is not looked at again
        // on the next call.
        ++listing.position;
        const std::string& name = *device->portName;
        if (!equalIgnoringCase(std::string_view(name).substr(0, 3), "com"))
            continue;
        // Ends the whole listing rather than skipping the device, as "COM0" or "COMX" would.
        if (readDecimal(std::string_view(name).substr(3)) < 1)
            return endListing();
        *portName = name;
        if (friendlyName)
            *friendlyName = device->friendlyName.substr(0, friendlyNameLimit);
        return 1;
    }
}

int closePortList(PortList set) {
    return set ? 1 : 0;
}

void fillPortLists(PortLists& lists) {
    lists.friendlyNames.clear();
    lists.portNames.clear();
    PortList set = openPortList();
    std::string portName;
    std::string friendlyName;
    while (nextPort(set.get(), &portName, &friendlyName) == 1) {
        lists.friendlyNames.push_back(friendlyName);
        lists.portNames.push_back(portName);
    }
    // The set is moved in and destroyed when closePortList returns.
    closePortList(std::move(set));
}

int portToListIndex(const std::vector<std::string>& portNames, std::int16_t portIndex) {
    // For portIndex 2 this is "COM3", which also matches an entry "com3".
    const std::string wanted = "COM" + std::to_string(portIndex + 1);
    for (std::size_t i = 0; i < portNames.size(); ++i) {
        if (equalIgnoringCase(portNames[i], wanted))
            return static_cast<int>(i);
    }
    // An unmatched port gives position 0, the same as a match at the first entry.
    return 0;
}

std::int16_t listIndexToPort(const std::vector<std::string>& portNames, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= portNames.size())
        return 0;
    const std::string_view text = portNames[static_cast<std::size_t>(position)];
    const std::size_t start = text.find_first_not_of(comCapitals);
    if (start == std::string_view::npos)
        return 0;
    // For "COM12", start is 3 and no capital follows, so npos - 3 makes substr run to the end:
    // "12" reads as 12 and gives port index 11.
    const std::string_view number =
        text.substr(start, text.find_first_of(comCapitals, start) - start);
    return static_cast<std::int16_t>(readDecimal(number) - 1);
}

} // namespace kv
