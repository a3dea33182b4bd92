/*
 * Builds the text shown for a port this user cannot open. The permission note names a group to
 * join only when one is known, the busy note names the holder only when its process id is
 * positive, and a usable port gets an empty string.
 */
#include "app/port_access_note.h"

namespace kv {

std::string permissionDeniedNote(const std::string& groupToJoin) {
    if (groupToJoin.empty())
        return "permission denied";
    return "permission denied: the device belongs to group '" + groupToJoin +
           "'; join it with 'sudo usermod -aG " + groupToJoin + " $USER' and log in again";
}

std::string portAccessNote(const platform::PortAccess& access) {
    using State = platform::PortAccess::State;
    switch (access.state) {
    case State::noPermission:
        return permissionDeniedNote(access.groupToJoin);
    case State::busy:
        return access.holderPid > 0 ? "busy: held by process " + std::to_string(access.holderPid)
                                    : "busy: held by another program";
    case State::usable:
        break;
    }
    return {};
}

} // namespace kv
