#pragma once
// The console a program without windows runs in: whether its standard output can keep
// one live line, and Ctrl-C or a request to terminate turned into a call of ours.

namespace kv::platform {

// True when standard output is a terminal that redraws a line in place (carriage return
// and the erase-to-end-of-line control).
bool standardOutputIsLiveTerminal();

// Called on Ctrl-C and on a request to terminate: in a signal handler on POSIX, on a
// thread of the console on Windows, so it may only set an atomic flag.
using StopHandler = void (*)();

// While installed, Ctrl-C and termination requests call handler instead of ending the
// process; removeStopHandler puts the previous handling back. One at a time. On Windows
// a closing console window, a log-off and a shutdown call it too, and the system's end
// of the process waits (a few seconds at most) until removeStopHandler says the run has
// unwound.
void installStopHandler(StopHandler handler);
void removeStopHandler();

} // namespace kv::platform
