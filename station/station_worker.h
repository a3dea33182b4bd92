#pragma once
// One worker of the station: this same executable run on one port with
// "--headless --port COMn --events" (or "--until-gone" to watch for the device to
// leave), started without a shell through platform/child_process.h (so it never
// outlives the station), its standard output read line by line.
#include "platform/child_process.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// How a worker process ended.
struct WorkerEnd {
    bool bySignal = false;
    int code = 0; // exit status, or the signal number
    // "worker ended by signal 9", "worker ended with status 3".
    std::string describe() const;
};

// The longest line a worker may write. Its events are a few hundred bytes; a longer line
// is a worker gone wrong, and it must not grow the station's memory without bound.
inline constexpr std::size_t longestWorkerLine = 64 * 1024;

class StationWorker {
  public:
    enum class Kind { update, watch };
    using Clock = std::chrono::steady_clock;

    // Starts program on COM<comNumber>, an update with the arguments that hand it the
    // station's firmware package (station/firmware_hand_over.h); false (with the
    // system's text in error) when the process could not be started.
    bool start(const std::string& program, int comNumber, Kind kind,
               const std::vector<std::string>& firmwareArguments, std::string& error);
    bool running() const { return child_.running(); }
    Kind kind() const { return kind_; }
    // When the worker last wrote anything (or started).
    Clock::time_point lastOutput() const { return lastOutput_; }
    // True once the worker wrote a line longer than longestWorkerLine; what followed is
    // no longer kept.
    bool overlong() const { return overlong_; }

    // Reads what is available and returns the complete lines.
    std::vector<std::string> readLines();
    // Asks the worker to stop as the stop button does.
    void requestStop() { child_.requestStop(); }
    // Ends the worker at once.
    void kill() { child_.kill(); }
    // Its end once it has exited and its output is read, without waiting; none while it
    // runs.
    std::optional<WorkerEnd> tryReap();

    // Returns once one of workers has output (or its output ended), after timeout, or
    // early when a request to stop arrives, with the workers that have output to read.
    static std::vector<StationWorker*> waitForAny(const std::vector<StationWorker*>& workers,
                                                  std::chrono::milliseconds timeout);

  private:
    platform::ChildProcess child_;
    Kind kind_ = Kind::update;
    std::string pending_;
    bool outputEnded_ = false;
    bool overlong_ = false;
    Clock::time_point lastOutput_{};
};

} // namespace kv
