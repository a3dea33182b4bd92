#include "station/station_run.h"

#include "app/headless_run.h"
#include "platform/port_map.h"
#include "platform/station_identity.h"
#include "results/database_stores.h"
#include "results/state_folder.h"
#include "station/station_terminal_view.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {

volatile std::sig_atomic_t interruptSeen = 0;
struct sigaction previousInt {};
struct sigaction previousTerm {};

void onInterrupt(int) {
    interruptSeen = 1;
}

bool isCharacterDevice(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

// Simulated devices make no production records: without --log they go to a file of
// their own in a new private temporary folder, which the run names on screen and keeps.
std::optional<std::string> simulatedLogPath() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrovan-simulated-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return std::nullopt;
    return pattern + "/station.csv";
}

// How long a station that ends waits for its outbox to reach a server that answers.
constexpr auto finishDeadline = std::chrono::seconds(10);

// --results URL (checked when the options were read), else the daily files or one file:
// --log FILE, or the simulated run's own.
std::unique_ptr<ResultStore> openStore(const ProgramOptions& options,
                                       const std::optional<std::string>& logPath,
                                       std::string& why) {
    if (!options.results)
        return std::make_unique<StationLog>(logPath.value_or(std::string()));
    const StoreAddress address = *parseStoreAddress(*options.results).address;
    if (address.kind == StoreKind::csv)
        return std::make_unique<StationLog>(std::string(), address.target);
    return openDatabaseStore(address, stateFolder(), why);
}

std::unique_ptr<PreparedStation> refuse(int& exitCode, int code, const std::string& why) {
    std::fprintf(stderr, "kestrovan: %s\n", why.c_str());
    exitCode = code;
    return nullptr;
}

} // namespace

StationInterrupts::StationInterrupts() {
    interruptSeen = 0;
    struct sigaction action {};
    action.sa_handler = &onInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the supervisor's poll returns at once.
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

StationInterrupts::~StationInterrupts() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

bool StationInterrupts::takeRequest() {
    if (!interruptSeen)
        return false;
    interruptSeen = 0;
    return true;
}

std::unique_ptr<PreparedStation> prepareStation(const ProgramOptions& options, int& exitCode) {
    auto station = std::make_unique<PreparedStation>();
    station->guard = std::make_unique<platform::InstanceGuard>("KESTROVAN.MUTEX");
    if (station->guard->state() == platform::InstanceState::alreadyRunning)
        return refuse(exitCode, exitFailure,
                      "Already in progress: another station or window runs on this machine");

    station->setup.program = ownExecutablePath();
    station->setup.once = options.once;
    if (options.onceWaitSeconds)
        station->setup.onceWait = std::chrono::seconds(*options.onceWaitSeconds);
    if (options.simulateCount > 0) {
        station->simulation = std::make_unique<StationSimulation>();
        if (!station->simulation->start(options.simulateCount))
            return refuse(exitCode, exitFailure, station->simulation->error());
        station->setup.namedPorts = station->simulation->comNumbers();
    } else {
        station->setup.namedPorts = options.stationPorts;
    }

    if (!station->setup.namedPorts.empty()) {
        bool anyPresent = false;
        for (const int comNumber : station->setup.namedPorts) {
            const auto path = platform::resolveComName(comNumber);
            if (!path)
                return refuse(exitCode, exitUsage,
                              "unknown port COM" + std::to_string(comNumber) +
                                  ": no port-map link and no device of that name");
            anyPresent = anyPresent || isCharacterDevice(*path);
        }
        if (options.once && !anyPresent)
            return refuse(exitCode, exitFailure, "none of the named ports exists");
        station->setup.initialPorts = station->setup.namedPorts;
    } else {
        station->setup.initialPorts = listedComNumbers();
        if (options.once && station->setup.initialPorts.empty())
            return refuse(exitCode, exitFailure,
                          "no serial port to program on ('kestrovan --list-ports' lists none)");
    }

    std::optional<std::string> logPath = options.logFile;
    if (!logPath && !options.results && station->simulation) {
        logPath = simulatedLogPath();
        if (!logPath)
            return refuse(exitCode, exitFailure,
                          "cannot create a folder for the simulated run's log");
    }
    station->setup.stationName = options.stationName.value_or(platform::hostName());
    std::string why;
    station->log = openStore(options, logPath, why);
    if (!station->log)
        return refuse(exitCode, exitFailure, why);
    if (!station->log->check(std::time(nullptr)))
        return refuse(exitCode, exitFailure, station->log->error());
    exitCode = exitSuccess;
    return station;
}

int runStationInTerminal(const ProgramOptions& options) {
    int exitCode = exitSuccess;
    const auto station = prepareStation(options, exitCode);
    if (!station)
        return exitCode;
    StationTerminalView view(stdout, isatty(STDOUT_FILENO) == 1);
    StationInterrupts interrupts;
    StationSupervisor supervisor(station->setup, *station->log, view);
    constexpr int stepMs = 100;
    while (supervisor.step(stepMs)) {
        if (StationInterrupts::takeRequest())
            supervisor.requestStop();
        view.refresh();
    }
    view.refresh(true);
    finishRecords(*station);
    return supervisor.exitStatus();
}

void finishRecords(PreparedStation& station) {
    station.log->finish(finishDeadline);
    const StoreBacklog left = station.log->backlog();
    if (left.waiting > 0)
        std::fprintf(stderr,
                     "kestrovan: %zu records wait in the outbox for the result server (%s); "
                     "the next station forwards them\n",
                     left.waiting,
                     left.reason.empty() ? "it did not take them in time" : left.reason.c_str());
}

} // namespace kv
