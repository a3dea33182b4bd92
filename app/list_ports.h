#pragma once
// "kestrovan --list-ports": the ports the port-choice dialog would list, without a
// window, a display or the single-instance lock.

namespace kv {

// Prints each port on a line of its own, port name and friendly name separated by a
// tab, on standard output; a port this user cannot open now gets a third field that
// says why (permission, with the group to join; busy, with the holder's process id).
// Returns the exit code 0.
int listPorts();

} // namespace kv
