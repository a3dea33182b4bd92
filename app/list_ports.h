#pragma once
// "kestrovan --list-ports": the ports the port-choice dialog would list, without a
// window, a display or the single-instance lock.
#include <cstdio>

namespace kv {

// Prints each port on a line of its own on out, port name and friendly name separated by
// a tab; a port with something to say gets a third field: why this user cannot open it
// now (permission, with the group to join; busy, with the holder's process id) and
// whether its adapter's driver slows the replies (its latency timer), separated by "; ".
// Then names, on diagnostics, each USB-serial adapter that has no COM port for want of a
// working driver, with what to install. Returns the exit code 0.
int listPorts(std::FILE* out, std::FILE* diagnostics);

} // namespace kv
