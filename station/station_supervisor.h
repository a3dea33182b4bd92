#pragma once
// The station: one worker process per port (station/station_worker.h), their events read
// as they come, one log record per verdict (written before the verdict is shown), the
// re-arm rule, and the end of the station. Runs on one thread; step() is its loop body,
// so a terminal loop and a window's timer can both drive it.
//
// Re-arm rule: after a verdict the port's worker watches the port ("--until-gone")
// and the port programs again only once the device was seen gone (a poll went
// unanswered, or the port could not be used). A search that ends without a device
// ("Device not Found", "Invalid Port Com") is no result: the worker is started again
// quietly. A worker that ends without a verdict is recorded as a failure with its
// cause, and its port is re-armed at once.
#include "station/station_log.h"
#include "station/station_view.h"
#include "station/station_worker.h"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kv {

// The COM numbers of the ports 'kestrovan --list-ports' shows.
std::vector<int> listedComNumbers();

struct StationSetup {
    std::string program;
    // Ports named with --port; empty: every listed port, and those that appear later.
    std::vector<int> namedPorts;
    // The ports to start with (the named ones, or the listing at start).
    std::vector<int> initialPorts;
    bool once = false;
    // The name every record carries (the host name, or --station-name).
    std::string stationName;
};

class StationSupervisor {
  public:
    StationSupervisor(StationSetup setup, ResultStore& log, StationView& view);
    ~StationSupervisor();
    StationSupervisor(const StationSupervisor&) = delete;
    StationSupervisor& operator=(const StationSupervisor&) = delete;

    // Waits up to timeoutMs for worker output and handles what came; false once the
    // station has ended (every worker gone after a stop, or every port done with --once).
    bool step(int timeoutMs);
    // Stops every worker as the stop button does; the station ends when they have.
    void requestStop();
    // 0 when every run ended in success and none was stopped, else 1.
    int exitStatus() const;

  private:
    struct Port;
    using Clock = std::chrono::steady_clock;

    void addPort(int comNumber);
    void startWorker(Port& port, StationWorker::Kind kind);
    void handleLine(Port& port, const std::string& line);
    void handleVerdict(Port& port, const nlohmann::json& verdict);
    void handleEnd(Port& port, const WorkerEnd& end);
    bool record(Port& port, const std::string& verdictText, bool success,
                const nlohmann::json& verdict);
    void discoverPorts();
    void startDueWorkers();
    void showTotals();
    void showBacklog();
    bool anyWorkerRunning() const;
    bool mayStartRuns() const { return !stopping_ && !logBroken_; }

    StationSetup setup_;
    ResultStore& log_;
    StationView& view_;
    std::vector<std::unique_ptr<Port>> ports_;
    bool stopping_ = false;
    bool logBroken_ = false;
    bool anyFailure_ = false;
    StationTotals totals_;
    StoreBacklog backlog_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point nextDiscovery_ = Clock::now();
};

} // namespace kv
