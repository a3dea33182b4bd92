#pragma once
// Child processes this program starts and supervises (the station's workers): a program
// run with an argument list, never through a shell, its standard input empty, its
// standard output a pipe read here, its diagnostics discarded (a terminal view owns the
// terminal; a worker's own messages would tear its rows apart).
//
// A child never outlives this process. Linux: the child asks for SIGKILL when its parent
// dies (the parent-death signal follows the thread that started the child, so start
// children from a thread that lives as long as they should). Windows: the child runs in
// a job object that kills it when this process's handle to the job closes, crashes
// included.
//
// A child starts in its own process group (Windows: without this console), so Ctrl-C
// on the terminal reaches this process alone and it decides how each child stops.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// How a child ended.
struct ChildEnd {
    bool bySignal = false; // ended by a signal; on Windows, ended by force through kill()
    // The exit status, or the signal number (9 for a Windows child ended by kill()); -1
    // when the system reaped the child itself and its status is lost.
    int code = 0;
};

enum class OutputState { open, ended };

class ChildProcess {
  public:
    ChildProcess();
    // A child still running is ended by force and reaped, waiting a bounded time.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program arguments[0] with these arguments; false, with the system's
    // reason in error, when it could not be started (a missing program included).
    bool start(const std::vector<std::string>& arguments, std::string& error);
    // Started and not yet reaped.
    bool running() const;
    // The system's process id while running, 0 otherwise.
    long id() const;

    // Appends to output what the child has written and not yet been read, without
    // waiting. ended once its output reached its end (it exited or closed it); what it
    // wrote before is all read by then.
    OutputState readOutput(std::string& output);

    // Asks the child to stop as Ctrl-C asks a console program: SIGINT on POSIX; on
    // Windows the child's stop event, which platform/console.h's stop handler watches.
    // Asked before the child has installed that handler, the stop waits for it.
    void requestStop();
    // Ends the child at once: SIGKILL, or its job terminated.
    void kill();

    // The child's end once it has exited, without waiting (a signal arriving meanwhile
    // is no reason to give up); each end is returned once, after which running() is
    // false.
    std::optional<ChildEnd> tryReap();
    // As tryReap, waiting up to limit for the exit.
    std::optional<ChildEnd> reapWithin(std::chrono::milliseconds limit);
    // How long a child ended by force may take to be gone before it is left to the
    // system (a process held in the kernel by a hung driver).
    static constexpr std::chrono::milliseconds forcedEndLimit{5000};
    // Asks it to stop, waits up to grace, then ends it by force and reaps it, waiting up
    // to forcedEndLimit: nothing if even the forced end is not done by then.
    std::optional<ChildEnd> endWithin(std::chrono::milliseconds grace);

    struct State;

  private:
    friend std::vector<ChildProcess*> waitForChildren(const std::vector<ChildProcess*>& children,
                                                      std::chrono::milliseconds timeout);
    std::unique_ptr<State> state_;
};

// Returns once one of children has output to read or its output ended, or after
// timeout, or early when a signal arrives (POSIX), with the children that have such
// news (none after a time-out), so that a caller of many reads only those. Children
// whose output already ended are not watched: find their exit with tryReap.
std::vector<ChildProcess*> waitForChildren(const std::vector<ChildProcess*>& children,
                                           std::chrono::milliseconds timeout);

// The path of the running executable, so children can run the same build.
std::string ownExecutablePath();

// The path of the program baseName (Windows adds ".exe") in the running executable's
// folder, where the programs of one install sit side by side; empty when that folder is
// unknown.
std::string programBesideOwn(std::string_view baseName);

// Whether path is a file this process may start as a program.
bool isStartableProgram(const std::string& path);

} // namespace kv::platform
