#pragma once
// Whether this user could open a serial device now, told without opening it: opening a
// serial device raises its modem lines, and that alone resets many boards.
#include <string>

namespace kv::platform {

struct PortAccess {
    enum class State { usable, noPermission, busy };
    State state = State::usable;
    // noPermission: the group whose members may open the device, when joining it would
    // help (this user is not in it yet); empty otherwise.
    std::string groupToJoin;
    // busy: the process that holds the device's lock, 0 when the system does not say.
    long holderPid = 0;
};

// The access this process has to the device at devicePath (a port-map link is followed).
// A device that cannot be examined counts as usable: opening it will say what is wrong.
PortAccess portAccess(const std::string& devicePath);

} // namespace kv::platform
