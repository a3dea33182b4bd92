#pragma once
// kestrovan --station: the checks made before any device is touched, and the station
// run with the terminal view. The station window (ui/) uses the same preparation.
#include "app/program_options.h"
#include "platform/instance.h"
#include "station/station_log.h"
#include "station/station_simulation.h"
#include "station/station_supervisor.h"

#include <memory>

namespace kv {

struct PreparedStation {
    std::unique_ptr<platform::InstanceGuard> guard;
    std::unique_ptr<StationSimulation> simulation;
    std::unique_ptr<ResultStore> log;
    StationSetup setup;
};

// The single-instance lock, the simulated devices, the ports and the result store,
// checked in that order. On a refusal prints the reason on standard error and returns
// nothing with exitCode 2 (bad usage: an unknown port) or 1 (cannot run: another
// station, no port, an unwritable log, a store that is not ours or is newer).
std::unique_ptr<PreparedStation> prepareStation(const ProgramOptions& options, int& exitCode);

// At the end of the station: records still waiting for the result server get a few
// seconds to leave; those that stay are named on standard error (the next station
// forwards them).
void finishRecords(PreparedStation& station);

// Ctrl-C and SIGTERM become requestStop() of the supervisor while the object lives.
class StationInterrupts {
  public:
    StationInterrupts();
    ~StationInterrupts();
    StationInterrupts(const StationInterrupts&) = delete;
    StationInterrupts& operator=(const StationInterrupts&) = delete;
    // True once after each Ctrl-C or SIGTERM.
    static bool takeRequest();
};

// The station with the terminal view; returns the exit status.
int runStationInTerminal(const ProgramOptions& options);

} // namespace kv
