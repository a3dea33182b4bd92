#pragma once
// How Kestrovan tells a user why a port cannot be opened, and what to do about it.
#include "platform/port_access.h"

#include <string>

namespace kv {

// "permission denied: the device belongs to group 'dialout'; join it with 'sudo usermod
// -aG dialout $USER' and log in again", or "permission denied" when no group would help.
std::string permissionDeniedNote(const std::string& groupToJoin);

// What --list-ports adds to a port this user cannot open now: the permission note, or
// "busy: held by process 1234" ("busy: held by another program" when the system does
// not name it). Empty for a usable port.
std::string portAccessNote(const platform::PortAccess& access);

} // namespace kv
