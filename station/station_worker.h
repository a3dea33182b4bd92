#pragma once
// One worker of the station: the worker program run on one port with the arguments of
// app/worker_command_line.h (an update, an update that then watches its device until it
// has left, or a watch alone), started without a shell through platform/child_process.h
// (so it never outlives the station), its standard output read line by line.
#include "app/worker_command_line.h"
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

    // Starts program on COM<comNumber>, an update with the firmware package given (whose
    // signed part's SHA-256 the worker must find to be signedSha256, when given); false
    // (with the system's text in error) when the process could not be started.
    bool start(const std::string& program, int comNumber, WorkerTask task,
               const std::optional<std::string>& firmwareFile,
               const std::optional<std::string>& signedSha256, std::string& error);
    bool running() const { return child_.running(); }
    // A watch alone, or an update (which may go on to watch once it has its verdict).
    Kind kind() const { return task_ == WorkerTask::watch ? Kind::watch : Kind::update; }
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
    WorkerTask task_ = WorkerTask::update;
    std::string pending_;
    bool outputEnded_ = false;
    bool overlong_ = false;
    Clock::time_point lastOutput_{};
};

} // namespace kv
