#pragma once
// The console a program without windows runs in: whether its standard output can keep
// one live line, and the requests to stop (Ctrl-C, a terminal or console closed, a
// request to terminate) turned into a call of ours.

namespace kv::platform {

// True when standard output is a terminal that redraws a line in place (carriage return
// and the erase-to-end-of-line control).
bool standardOutputIsLiveTerminal();

// Called on a request to stop: in a signal handler on POSIX, on a thread of the console
// or of the stop event on Windows, so it may only set an atomic flag.
using StopHandler = void (*)();

// While installed, these call handler instead of ending the process; removeStopHandler
// puts the previous handling back. One at a time.
// - POSIX: SIGINT (Ctrl-C), SIGTERM, and SIGHUP (the terminal closed). A blocking call
//   such as poll returns early with EINTR, so the request is seen at once. Installing
//   unblocks them: a child's polite stop asked during its start-up arrives then.
// - Windows: Ctrl-C, Ctrl-Break, the console window closed, the user logging off or the
//   system shutting down, and this process's stop event (the polite end a parent asks
//   of a child through platform/child_process.h, which needs no shared console). For
//   a console closed, logoff and shutdown the system ends the process as soon as the
//   console's handler returns, so the handler waits (up to a few seconds) until
//   removeStopHandler is called: the program has that long to finish its work.
void installStopHandler(StopHandler handler);
void removeStopHandler();

// For a program that writes to pipes and supervises children, set once at its start:
// a write to a pipe whose reader is gone fails with an error instead of ending the
// process (SIGPIPE ignored), and ended children wait to be reaped (SIGCHLD back to its
// default, should the program have been started with it ignored). Nothing on Windows.
void prepareProcessSignals();

} // namespace kv::platform
