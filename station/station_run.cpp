/*
 * Prepares and runs the station with the terminal view. prepareStation makes its checks in a fixed
 * order (worker program, package, simulated devices, ports, store) and stops at the first refusal,
 * printing it and filling StationRefusal. runStationInTerminal then drives StationSupervisor::step
 * in a loop, turning the interrupt flag into a stop request and refreshing the view, and ends with
 * finishRecords draining the outbox. StationInterrupts ties the stop handler to one shared atomic
 * flag that takeRequest reads and clears. stopStationWithin gives a session's end a deadline
 * before workers are ended by force.
 */
#include "station/station_run.h"

#include "app/firmware_choice.h"
#include "app/headless_run.h"
#include "app/worker_command_line.h"
#include "firmware_package/firmware_in_use.h"
#include "firmware_package/made_at.h"
#include "platform/child_process.h"
#include "platform/console.h"
#include "platform/escaped_controls.h"
#include "platform/port_lock.h"
#include "platform/port_map.h"
#include "platform/sleep.h"
#include "platform/station_identity.h"
#include "platform/temp_dir.h"
#include "results/database_stores.h"
#include "results/state_folder.h"
#include "station/station_terminal_view.h"
#include "station/worker_program_check.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace kv {
namespace {

// Set from a signal handler or the console's own thread, hence a lock-free atomic.
std::atomic<bool> interruptSeen{false};
// Code run from a signal handler may only touch lock-free atomics; this stops the build otherwise.
static_assert(std::atomic<bool>::is_always_lock_free);

void onInterrupt() {
    interruptSeen = true;
}

// Simulated devices make no production records: without --log they go to a file of
// their own in a new private temporary folder, which the run names on screen and keeps.
std::optional<std::string> simulatedLogPath() {
    // Nothing when the folder cannot be made; the caller then refuses the station.
    const auto folder = platform::makePrivateTempDir("kestrovan-simulated");
    if (!folder)
        return std::nullopt;
    return *folder + "/station.csv";
}

// The first named port that another station serves, by any user.
std::optional<int> portServedElsewhere(const std::vector<int>& comNumbers) {
    for (const int comNumber : comNumbers) {
        // The first match in the order the ports were named is the one reported.
        if (platform::PortLock(comNumber).state() == platform::PortLockState::heldByAnother)
            return comNumber;
    }
    return std::nullopt;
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

// Prints, fills refusal and returns null, so each check can refuse in a single return.
std::unique_ptr<PreparedStation> refuse(StationRefusal& refusal, int code, const std::string& why) {
    std::fprintf(stderr, "kestrovan: %s\n", why.c_str());
    refusal = {code, why};
    return nullptr;
}

} // namespace

StationInterrupts::StationInterrupts() {
    // Cleared so that an earlier request in this process cannot stop the new station at once.
    interruptSeen = false;
    platform::installStopHandler(&onInterrupt);
}

StationInterrupts::~StationInterrupts() {
    platform::removeStopHandler();
}

bool StationInterrupts::takeRequest() {
    // True at most once per request: two interrupts between passes count as one.
    return interruptSeen.exchange(false);
}

std::unique_ptr<PreparedStation> prepareStation(const ProgramOptions& options,
                                                const std::string& title, StationRefusal& refusal) {
    platform::prepareProcessSignals();
    auto station = std::make_unique<PreparedStation>();
    // A missing worker is a broken install, said before any port is touched; the station
    // never runs its workers in some other program instead.
    station->setup.program = platform::programBesideOwn(workerProgramName);
    // With no path found, the message names the worker program by its plain name.
    if (!platform::isStartableProgram(station->setup.program))
        return refuse(
            refusal, exitFailure,
            "the station's worker program " +
                escapedControls(station->setup.program.empty() ? std::string(workerProgramName)
                                                               : station->setup.program) +
                " is missing or cannot be run; it belongs beside " +
                escapedControls(platform::ownExecutablePath()) + ": install Kestrovan again");
    // An empty fault means the worker program fits this build's title.
    if (const std::string fault = workerProgramFault(station->setup.program, title); !fault.empty())
        return refuse(refusal, exitFailure,
                      "the station's worker program " + escapedControls(station->setup.program) +
                          " " + fault + ": install Kestrovan again");
    // Read and checked once, before any port is touched; the workers get these very bytes.
    if (options.firmwareFile) {
        std::vector<std::uint8_t> bytes;
        package::OpenedPackage opened = package::readPackageFile(*options.firmwareFile, bytes);
        // The file is read once; only when that succeeds are the very same bytes checked as a
        // package, and opened then holds that check's result.
        if (opened.fault == package::PackageFault::none)
            opened = package::useFirmwarePackageBytes(bytes);
        if (opened.fault != package::PackageFault::none) {
            refusal = {exitUsage, refusalText(*options.firmwareFile, opened)};
            std::fprintf(stderr, "%s\n", refusal.reason.c_str());
            return nullptr;
        }
        std::string why;
        auto handOver = FirmwareHandOver::make(bytes, opened.sha256, why);
        if (!handOver)
            return refuse(refusal, exitFailure, why);
        // PreparedStation owns the copy, so it lasts as long as the station. Workers get the
        // copy's path and signed digest, while firmwareName keeps the user's name for messages.
        station->firmware.emplace(std::move(*handOver));
        station->setup.firmwareFile = station->firmware->copyPath();
        station->setup.firmwareSignedSha256 = station->firmware->signedSha256();
        station->setup.firmwareName = *options.firmwareFile;
    }
    station->setup.once = options.once;
    if (options.onceWaitSeconds)
        station->setup.onceWait = std::chrono::seconds(*options.onceWaitSeconds);
    if (options.simulateCount > 0) {
        station->simulation = std::make_unique<StationSimulation>();
        if (!station->simulation->start(options.simulateCount))
            return refuse(refusal, exitFailure, station->simulation->error());
        // Simulated ports replace any named ones: --simulate 3 serves COM200, COM201 and COM202.
        station->setup.namedPorts = station->simulation->comNumbers();
    } else {
        station->setup.namedPorts = options.stationPorts;
    }

    if (!station->setup.namedPorts.empty()) {
        bool anyPresent = false;
        for (const int comNumber : station->setup.namedPorts) {
            // Every named port must be known by name; being plugged in is a separate matter, and
            // only with --once must at least one be present, otherwise the station waits for them.
            const auto path = platform::resolveComName(comNumber);
            if (!path)
                return refuse(refusal, exitUsage,
                              "unknown port COM" + std::to_string(comNumber) +
                                  ": no port-map link and no device of that name");
            anyPresent = anyPresent || platform::comPortIsPresent(comNumber);
        }
        if (options.once && !anyPresent)
            return refuse(refusal, exitFailure, "none of the named ports exists");
        // Checked only after every name resolves, so an unknown port is reported as bad usage
        // first.
        if (const auto served = portServedElsewhere(station->setup.namedPorts))
            return refuse(refusal, exitFailure,
                          "Already in progress: another station serves COM" +
                              std::to_string(*served));
        station->setup.initialPorts = station->setup.namedPorts;
    } else {
        // Without named ports the station starts from the present listing; with --once an empty
        // listing refuses.
        station->setup.initialPorts = listedComNumbers();
        if (options.once && station->setup.initialPorts.empty())
            return refuse(refusal, exitFailure,
                          "no serial port to program on ('kestrovan --list-ports' lists none)");
    }

    std::optional<std::string> logPath = options.logFile;
    // The simulated run gets its own log only when neither --log nor --results names a place.
    if (!logPath && !options.results && station->simulation) {
        logPath = simulatedLogPath();
        if (!logPath)
            return refuse(refusal, exitFailure,
                          "cannot create a folder for the simulated run's log");
    }
    station->setup.stationName = options.stationName.value_or(platform::hostName());
    std::optional<StoreAddress> address;
    if (options.results)
        address = parseStoreAddress(*options.results).address;
    station->setup.notices = otherOutboxNotes(stateFolder(), address);
    // Inserted first, so the package in use is the first notice the supervisor shows.
    if (const package::OpenedPackage* package = package::firmwarePackageInUse())
        station->setup.notices.insert(
            station->setup.notices.begin(),
            "firmware package " + escapedControls(package::firmwareInUseLabel()) + ", made " +
                package::madeAtText(package->content.madeAt) + ", signed by " +
                package::keyIdText(package->signer) + ", SHA-256 " + package->sha256);
    std::string why;
    station->log = openStore(options, logPath, why);
    if (!station->log)
        return refuse(refusal, exitFailure, why);
    // The file of the current time must take the header before any worker starts.
    if (!station->log->check(std::time(nullptr)))
        return refuse(refusal, exitFailure, station->log->error());
    // Reset to success so no earlier reason remains in a reused refusal.
    refusal = {exitSuccess, {}};
    return station;
}

int runStationInTerminal(const ProgramOptions& options, const std::string& title) {
    StationRefusal refusal;
    const auto station = prepareStation(options, title, refusal);
    if (!station)
        return refusal.exitCode;
    // Declared in this order so that the supervisor, which keeps a reference to the view, is
    // destroyed before it.
    StationTerminalView view(stdout, platform::standardOutputIsLiveTerminal());
    StationInterrupts interrupts;
    StationSupervisor supervisor(station->setup, *station->log, view);
    constexpr int stepMs = 100;
    // Every worker writes an event per line; a pause between passes lets one pass take
    // the lines of many workers, which keeps the station's own work small with many
    // ports, and delays a verdict on screen by no more than the pause.
    constexpr int gatherMs = 4;
    // step waits up to stepMs for worker output and returns false once nothing is left to run.
    while (supervisor.step(stepMs)) {
        platform::sleepMs(gatherMs);
        // An interrupt reaches the supervisor after the pass in which it came, within roughly one
        // step and the pause.
        if (StationInterrupts::takeRequest())
            supervisor.requestStop();
        view.refresh();
    }
    view.refresh(true);
    // The view shows the last rows before the outbox is given its time; the exit status is taken
    // only after that.
    finishRecords(*station);
    return supervisor.exitStatus();
}

void stopStationWithin(StationSupervisor& supervisor, std::chrono::milliseconds within) {
    constexpr int stepMs = 20;
    // A worker ended by force needs a moment to be reaped and recorded before the deadline.
    constexpr std::chrono::milliseconds recordMargin{500};
    const auto deadline = std::chrono::steady_clock::now() + within;
    // Force comes a margin before the deadline, the margin capped at half of within: 3 s forces at
    // 2.5 s, 600 ms forces at 300 ms.
    supervisor.requestStopBy(deadline - std::min(recordMargin, within / 2),
                             "stopped: the session ended");
    // Ends when the supervisor has nothing left or the deadline passes, whichever comes first.
    while (supervisor.step(stepMs) && std::chrono::steady_clock::now() < deadline) {
    }
}

void finishRecords(PreparedStation& station) {
    // Waits up to finishDeadline for the outbox to reach the server.
    station.log->finish(finishDeadline);
    const StoreBacklog left = station.log->backlog();
    if (left.waiting > 0)
        std::fprintf(stderr,
                     "kestrovan: %zu records wait in the outbox for the result server (%s); "
                     "the next station forwards them\n",
                     left.waiting,
                     left.reason.empty() ? "it did not take them in time" : left.reason.c_str());
    if (left.setAside > 0)
        std::fprintf(stderr,
                     "kestrovan: %zu records that the result server refused are set aside in "
                     "the outbox (table outbox_set_aside)%s%s\n",
                     left.setAside, left.setAsideReason.empty() ? "" : "; the last: ",
                     left.setAsideReason.c_str());
}

} // namespace kv
