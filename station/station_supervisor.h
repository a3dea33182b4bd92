#pragma once
// The station: one worker process per port (station/station_worker.h), their events read
// as they come, one log record per verdict (written before the verdict is shown), the
// re-arm rule, and the end of the station. Runs on one thread; step() is its loop body,
// so a terminal loop and a window's timer can both drive it.
//
// Re-arm rule: after a verdict the worker that programmed the device stays on and
// watches the port (one process per device; a worker that ends before its watch began is
// followed by a watch of its own), and the port programs again only once the device was
// seen gone (a poll went unanswered, or the port vanished). A search that ends without a device
// ("Device not Found", "Invalid Port Com") is no result: the worker is started again quietly. A
// worker that ends without a verdict is recorded as a failure with its cause, and its
// port is re-armed after a pause that grows with each such failure in a row.
//
// A worker that writes nothing for silenceLimit is hung: it is ended, "worker hung" is
// recorded and its port re-armed. Ending a worker (hung, Stop, Ctrl-C) asks it to stop
// as the stop button does, then ends it by force after stopGrace.
//
// A worker that refuses the firmware package it was handed (a "refused" event) touched
// no device: its reason is shown once, no worker starts after it, and the station ends
// when the running ones have; nothing is recorded for it.
//
// While any worker writes a device (from its "writing" event until its verdict is
// recorded or it has ended) the station holds the system against shutdown and sleep for
// it; a system that cannot be held is said once, on the line that shows the log.
//
// A worker's start event carries the latency timer of its adapter's driver (Windows);
// one that slows the updates is said as a message for its port whenever it changes.
#include "app/system_hold_watch.h"
#include "platform/usb_adapter.h"
#include "station/bench_time.h"
#include "station/station_log.h"
#include "station/station_view.h"
#include "station/station_worker.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// The COM numbers of the ports 'kestrovan --list-ports' shows.
std::vector<int> listedComNumbers();

struct StationSetup {
    // The worker program (kestrovan-worker beside the station's program; any program that
    // takes the worker's arguments).
    std::string program;
    // Ports named with --port; empty: every listed port, and those that appear later.
    std::vector<int> namedPorts;
    // The ports to start with (the named ones, or the listing at start).
    std::vector<int> initialPorts;
    bool once = false;
    // With once: how long a port waits for its device before it ends as "no device".
    std::chrono::seconds onceWait = std::chrono::minutes(10);
    // The silence after which a worker counts as hung. The longest legitimate silence of
    // a worker is a frame sent five times, each waiting out its write time-out (10 ms a
    // byte + 1 s) and the device's 2 s reply time, about 30 s; a watch says it is alive
    // every second.
    std::chrono::milliseconds silenceLimit = std::chrono::seconds(60);
    // How long a worker asked to stop has before it is ended by force.
    std::chrono::milliseconds stopGrace = std::chrono::seconds(5);
    // The name every record carries (the host name, or --station-name).
    std::string stationName;
    // The time of day for records and for the day whose log file is shown; a seam so
    // that a station can be run across midnight without waiting for it.
    std::function<std::time_t()> wallClock = [] { return std::time(nullptr); };
    // Said once when the station starts (records left behind in other outboxes).
    std::vector<std::string> notices;
    // The firmware package the workers program, when one was given (--firmware): the
    // station's private copy of what it checked (station/firmware_hand_over.h), and the
    // SHA-256 of its signed part, which each worker must find in it.
    std::optional<std::string> firmwareFile;
    std::optional<std::string> firmwareSignedSha256;
    // The package file as the operator named it, for a worker's refusal: the workers open
    // a private copy, whose name means nothing to the operator.
    std::string firmwareName;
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
    // As requestStop(), and a worker still running at deadline is ended by force then,
    // not stopGrace after the request: its record says cause.
    void requestStopBy(std::chrono::steady_clock::time_point deadline, const std::string& cause);
    // 0 when every run ended in success and none was stopped, else 1.
    int exitStatus() const;
    // True once a record could not be written: the station ends when its running
    // workers have, and its message must stay in front of the operator.
    bool logBroken() const { return logBroken_; }
    // True once the log broke or a worker refused the firmware package: the station's
    // window stays open with the message after the station has ended.
    bool messageMustStay() const { return logBroken_ || packageRefused_; }

  private:
    struct Port;
    using Clock = std::chrono::steady_clock;

    void addPort(int comNumber);
    void startWorker(Port& port, StationWorker::Kind kind);
    void readWorker(Port& port);
    void checkWorker(Port& port, Clock::time_point now);
    void endWorker(Port& port, std::optional<std::string> cause = std::nullopt);
    void retryLater(Port& port, const std::string& why);
    void handleLine(Port& port, const std::string& line);
    void tellLatencyTimer(Port& port, std::optional<int> latencyTimerMs);
    void handleVerdict(Port& port, const nlohmann::json& verdict);
    void handleEnd(Port& port, const WorkerEnd& end);
    void refusePackage(const std::string& reason);
    bool record(Port& port, const std::string& verdictText, bool success,
                const nlohmann::json& verdict);
    void discoverPorts();
    void stopSearches();
    void endWaitingOncePorts();
    void showCurrentLogPath();
    void startDueWorkers();
    void showTotals();
    void showBacklog();
    bool anyWorkerRunning() const;
    bool mayStartRuns() const { return !stopping_ && !logBroken_ && !packageRefused_; }

    StationSetup setup_;
    ResultStore& log_;
    StationView& view_;
    std::vector<std::unique_ptr<Port>> ports_;
    bool stopping_ = false;
    bool logBroken_ = false;
    bool packageRefused_ = false;
    bool anyFailure_ = false;
    StationTotals totals_;
    StoreBacklog backlog_;
    Clock::time_point started_ = Clock::now();
    // The time the devices' updates covered: the rate per hour is over it.
    BenchTime benchTime_;
    Clock::time_point nextDiscovery_ = Clock::now();
    std::string shownLogPath_;
    // Why a worker ended by force at a deadline of requestStopBy() ended.
    std::string forcedEndCause_;
    // Why the system could not be held, shown after the log's place once known.
    std::string holdNote_;
    PortsHold hold_;
};

} // namespace kv
