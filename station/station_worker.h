#pragma once
// One worker of the station: this same executable run on one port with
// "--headless --port COMn --events" (or "--until-gone" to watch for the device to
// leave), started without a shell, its standard output a pipe the station reads
// line by line.
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kv {

// How a worker process ended.
struct WorkerEnd {
    bool bySignal = false;
    int code = 0; // exit status, or the signal number
    // "worker ended by signal 9", "worker ended with status 3".
    std::string describe() const;
};

class StationWorker {
  public:
    enum class Kind { update, watch };

    StationWorker() = default;
    ~StationWorker();
    StationWorker(const StationWorker&) = delete;
    StationWorker& operator=(const StationWorker&) = delete;

    // Starts program on COM<comNumber>; false (with errno's text in error) when the
    // process could not be started.
    bool start(const std::string& program, int comNumber, Kind kind, std::string& error);
    bool running() const { return pid_ > 0; }
    Kind kind() const { return kind_; }
    // The read end of the worker's standard output, -1 once it reached its end.
    int outputFd() const { return outFd_; }

    // Reads what is available and returns the complete lines; at the end of the output
    // the descriptor is closed.
    std::vector<std::string> readLines();
    void signal(int signalNumber) const;
    // Reaps the process once its output has ended; its end, or none while it runs.
    std::optional<WorkerEnd> reap();

  private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    Kind kind_ = Kind::update;
    std::string pending_;
};

// The path of the running executable, so workers run the same build as the station.
std::string ownExecutablePath();

} // namespace kv
