#pragma once
// kestrovan --station: the checks made before any device is touched, and the station
// run with the terminal view. The station window (ui/) uses the same preparation.
#include "app/program_options.h"
#include "station/firmware_hand_over.h"
#include "station/station_log.h"
#include "station/station_simulation.h"
#include "station/station_supervisor.h"

#include <chrono>
#include <memory>
#include <string>

namespace kv {

struct PreparedStation {
    std::unique_ptr<StationSimulation> simulation;
    // The checked package's private copy for the workers (with --firmware).
    std::optional<FirmwareHandOver> firmware;
    std::unique_ptr<ResultStore> log;
    StationSetup setup;
};

// Why a station did not start: its exit status and the reason it printed.
struct StationRefusal {
    int exitCode = 0;
    std::string reason;
};

// The worker program, the package, the simulated devices, the ports (none of the named
// ones served by another station) and the result store, checked in that order. On a
// refusal prints the reason on standard error and returns nothing, the refusal's exit
// status 2 (bad usage: an unknown port) or 1
// (cannot run: another station, no port, an unwritable log, a store that is not ours or
// is newer). Its worker program must say title, the station's own build title.
std::unique_ptr<PreparedStation> prepareStation(const ProgramOptions& options,
                                                const std::string& title, StationRefusal& refusal);

// At the end of the station: records still waiting for the result server get a few
// seconds to leave; those that stay are named on standard error (the next station
// forwards them).
void finishRecords(PreparedStation& station);

// The session is ending by force: every worker is stopped as Stop does, and the station
// goes on recording their verdicts until all have ended or within has passed. A worker
// that has not ended shortly before within is ended by force and recorded as "stopped:
// the session ended".
void stopStationWithin(StationSupervisor& supervisor, std::chrono::milliseconds within);

// Ctrl-C, SIGTERM and a closed terminal (or console) become requestStop() of the
// supervisor while the object lives.
class StationInterrupts {
  public:
    StationInterrupts();
    ~StationInterrupts();
    StationInterrupts(const StationInterrupts&) = delete;
    StationInterrupts& operator=(const StationInterrupts&) = delete;
    // True once after each request to stop.
    static bool takeRequest();
};

// The station with the terminal view, of the build named title; returns the exit status.
int runStationInTerminal(const ProgramOptions& options, const std::string& title);

} // namespace kv
