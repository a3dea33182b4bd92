#include "station/station_supervisor.h"

#include "app/adapter_hints.h"
#include "app/program_options.h"
#include "app/trimmed_text.h"
#include "engine/outcome_report.h"
#include "platform/escaped_controls.h"
#include "platform/port_lock.h"
#include "platform/station_identity.h"
#include "serial/port_list.h"

#include <algorithm>
#include <utility>

namespace kv {
namespace {

using namespace std::chrono_literals;

constexpr auto discoveryPeriod = 1s;
// A port that cannot be opened (unplugged, held by another program) is tried again
// after this pause rather than in a tight loop.
constexpr auto unusablePortPause = 1s;
// A worker that ends without a verdict is started again after a pause that doubles with
// each such end in a row, up to this: a worker that cannot run at all must not become a
// loop writing a record per pass.
constexpr auto firstRetryPause = 1s;
constexpr auto longestRetryPause = 60s;
// With --once, the starts a port gets: one may fail for a moment (too many processes or
// open files at once), while a worker file that cannot run fails every time.
constexpr int onceStartTries = 3;

std::optional<int> optionalInt(const nlohmann::json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<int>();
}

std::string text(const nlohmann::json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag(const nlohmann::json& object, const char* key) {
    if (!object.is_object())
        return false;
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::string portName(int comNumber) {
    return "COM" + std::to_string(comNumber);
}

} // namespace

std::vector<int> listedComNumbers() {
    std::vector<int> ports;
    PortList list = openPortList();
    std::string name;
    while (nextPort(list.get(), &name) == 1) {
        if (const auto number = parseComName(name))
            ports.push_back(*number);
    }
    closePortList(std::move(list));
    return ports;
}

std::string_view portStateText(PortState state) {
    switch (state) {
    case PortState::waiting:
        return "waiting";
    case PortState::programming:
        return "programming";
    case PortState::verdict:
        return "verdict";
    case PortState::stopped:
        return "stopped";
    }
    return "";
}

std::optional<double> devicesPerHour(int programmed, std::chrono::duration<double> benchTime) {
    if (benchTime <= std::chrono::minutes(30))
        return std::nullopt;
    return programmed / (benchTime.count() / 3600.0);
}

std::string perHourText(const StationTotals& totals) {
    if (!totals.devicesPerHour)
        return "devices per hour after 30 minutes";
    char text[48];
    std::snprintf(text, sizeof text, "%.1f devices per hour", *totals.devicesPerHour);
    return text;
}

std::string serverBacklogText(const StationTotals& totals) {
    if (totals.waitingForServer == 0)
        return {};
    return ", " + std::to_string(totals.waitingForServer) + " wait for the result server";
}

struct StationSupervisor::Port {
    // Held for as long as this station serves the port.
    std::unique_ptr<platform::PortLock> lock;
    PortRow row;
    StationWorker worker;
    nlohmann::json found;
    nlohmann::json verdict;
    // The package the worker named when it started (null for the build's own firmware).
    nlohmann::json firmware;
    // The adapter as it was when the run started: an adapter unplugged mid-run still
    // names the fixture in the record.
    platform::UsbAdapter adapter;
    bool gone = false;
    // The worker said it watches the device it has given its verdict on.
    bool watching = false;
    bool recorded = false;
    bool leaving = false;
    bool done = false;
    // With --once, the wait for a device ran out.
    bool noDevice = false;
    // The worker refused the firmware package it was handed.
    bool packageRefused = false;
    // With --once, no worker could be started for it.
    bool startFailed = false;
    // Ends without a verdict in a row, for the pause before the next start.
    int failures = 0;
    // The latency timer of the adapter's driver as the last worker reported it: the hint
    // is worth saying when it changes, not at every device.
    std::optional<int> latencyTimerMs;
    // Why the station ended the running worker; recorded as its verdict.
    std::optional<std::string> endCause;
    std::optional<Clock::time_point> forceAt;
    std::optional<StationWorker::Kind> nextWorker;
    Clock::time_point startAt = Clock::now();
};

StationSupervisor::StationSupervisor(StationSetup setup, ResultStore& log, StationView& view)
    : setup_(std::move(setup)), log_(log), view_(view), hold_([this](const std::string& line) {
          holdNote_ = "; " + line;
          showCurrentLogPath();
      }) {
    showCurrentLogPath();
    for (const auto& notice : setup_.notices)
        view_.showMessage(notice);
    for (const int comNumber : setup_.initialPorts)
        addPort(comNumber);
    nextDiscovery_ = Clock::now() + discoveryPeriod;
    showTotals();
}

StationSupervisor::~StationSupervisor() = default;

void StationSupervisor::addPort(int comNumber) {
    auto lock = std::make_unique<platform::PortLock>(comNumber);
    if (lock->state() == platform::PortLockState::heldByAnother) {
        // A listed port another station serves is left to it, quietly: the listing asks
        // again every second.
        if (!setup_.namedPorts.empty())
            view_.showMessage(portName(comNumber) + ": another station serves this port");
        return;
    }
    if (lock->state() == platform::PortLockState::unavailable)
        view_.showMessage(portName(comNumber) + ": no station lock (" + lock->reason() +
                          "); another station could take this port");
    auto port = std::make_unique<Port>();
    port->lock = std::move(lock);
    port->row.comNumber = comNumber;
    port->nextWorker = StationWorker::Kind::update;
    view_.showRow(port->row);
    ports_.push_back(std::move(port));
}

void StationSupervisor::startWorker(Port& port, StationWorker::Kind kind) {
    port.found = nullptr;
    port.firmware = nullptr;
    port.verdict = nullptr;
    port.gone = false;
    port.watching = false;
    port.recorded = false;
    port.packageRefused = false;
    port.endCause.reset();
    port.forceAt.reset();
    port.nextWorker.reset();
    if (kind == StationWorker::Kind::update) {
        port.adapter = platform::usbAdapterOf(port.row.comNumber);
        port.row.usbSerial = port.adapter.serialNumber;
        port.row.state = PortState::waiting;
        port.row.device.clear();
        port.row.done = 0;
        port.row.total = 0;
    }
    // One process per device: the worker that programmed it stays on to watch for it to
    // leave; with --once nothing is watched.
    const WorkerTask task = kind == StationWorker::Kind::watch ? WorkerTask::watch
                            : setup_.once                      ? WorkerTask::update
                                                               : WorkerTask::updateThenWatch;
    std::string error;
    if (!port.worker.start(setup_.program, port.row.comNumber, task, setup_.firmwareFile,
                           setup_.firmwareSignedSha256, error)) {
        const std::string why = "cannot start a worker: " + error;
        view_.showMessage(portName(port.row.comNumber) + ": " + why);
        if (setup_.once && port.failures + 1 >= onceStartTries) {
            anyFailure_ = true;
            port.done = true;
            port.startFailed = true;
            port.row.state = PortState::stopped;
            port.row.status = why;
        } else {
            retryLater(port, why);
            port.nextWorker = kind;
        }
    }
    view_.showRow(port.row);
}

void StationSupervisor::retryLater(Port& port, const std::string& why) {
    ++port.failures;
    const auto pause = std::min<Clock::duration>(
        firstRetryPause * (1 << std::min(port.failures - 1, 10)), longestRetryPause);
    port.nextWorker = StationWorker::Kind::update;
    port.startAt = Clock::now() + pause;
    port.row.status =
        why + "; next try in " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(pause).count()) + " s";
}

void StationSupervisor::readWorker(Port& port) {
    for (const auto& line : port.worker.readLines())
        handleLine(port, line);
}

// Ends workers that went wrong: an overlong line, a silence past the deadline, a polite
// end that was not heeded.
void StationSupervisor::checkWorker(Port& port, Clock::time_point now) {
    if (port.worker.overlong() && !port.endCause) {
        port.endCause =
            "worker wrote a line longer than " + std::to_string(longestWorkerLine / 1024) + " KiB";
        port.worker.kill();
    } else if (!port.endCause && now - port.worker.lastOutput() > setup_.silenceLimit) {
        endWorker(port, "worker hung");
    } else if (port.forceAt && now >= *port.forceAt) {
        port.forceAt.reset();
        if (!port.endCause && !forcedEndCause_.empty())
            port.endCause = forcedEndCause_;
        port.worker.kill();
    }
}

void StationSupervisor::endWorker(Port& port, std::optional<std::string> cause) {
    if (!port.worker.running())
        return;
    if (cause && !port.endCause)
        port.endCause = std::move(cause);
    port.worker.requestStop();
    if (!port.forceAt)
        port.forceAt = Clock::now() + setup_.stopGrace;
}

void StationSupervisor::handleLine(Port& port, const std::string& line) {
    const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_object())
        return;
    const std::string name = text(event, "event");
    if (name == "start") {
        tellLatencyTimer(port, optionalInt(event, "latency_timer_ms"));
        return;
    }
    if (name == "found") {
        port.found = event;
        port.row.state = PortState::programming;
        port.row.device = text(event, "name");
        port.row.status.clear();
        // The last verdict stays in front of the operator until the next device starts.
        port.row.hasVerdict = false;
        port.row.verdict.clear();
        // A device found after the log broke must not be programmed.
        if (logBroken_)
            endWorker(port);
    } else if (name == "status") {
        // A verdict shows only once it is recorded; a port whose --once wait ran out
        // keeps saying so while its search winds down.
        if (flag(event, "verdict") || port.noDevice)
            return;
        port.row.status = trimmed(text(event, "text"));
    } else if (name == "progress") {
        if (port.row.state != PortState::programming)
            return;
        port.row.done = optionalInt(event, "done").value_or(0);
        port.row.total = optionalInt(event, "total").value_or(0);
    } else if (name == "verdict") {
        handleVerdict(port, event);
    } else if (name == "watching") {
        port.watching = true;
        return;
    } else if (name == "writing") {
        hold_.begin(port.row.comNumber);
        return;
    } else if (name == "gone") {
        port.watching = true;
        port.gone = true;
        return;
    } else if (name == "firmware") {
        port.firmware = event;
        return;
    } else if (name == "refused") {
        port.packageRefused = true;
        port.row.status = "firmware package refused";
        refusePackage(text(event, "reason"));
    } else {
        return;
    }
    view_.showRow(port.row);
}

void StationSupervisor::tellLatencyTimer(Port& port, std::optional<int> latencyTimerMs) {
    if (std::exchange(port.latencyTimerMs, latencyTimerMs) == latencyTimerMs)
        return;
    if (const std::string hint = latencyTimerHint(port.row.comNumber, latencyTimerMs);
        !hint.empty())
        view_.showMessage(hint);
}

void StationSupervisor::handleVerdict(Port& port, const nlohmann::json& verdict) {
    port.verdict = verdict;
    port.failures = 0;
    // A search that ended without a device is no result, unless the station stopped it.
    if (port.found.is_null() && !stopping_)
        return;
    record(port, text(verdict, "text"), flag(verdict, "success"), verdict);
}

bool StationSupervisor::record(Port& port, const std::string& verdictText, bool success,
                               const nlohmann::json& verdict) {
    port.recorded = true;
    StationRecord entry;
    entry.time = setup_.wallClock();
    entry.stationName = setup_.stationName;
    entry.recordId = platform::newUniqueId();
    entry.comNumber = port.row.comNumber;
    entry.usbSerial = port.adapter.serialNumber;
    entry.usbLocation = port.adapter.location;
    entry.device = text(port.found, "name");
    entry.code = optionalInt(port.found, "code");
    entry.bios = optionalInt(port.found, "bios");
    entry.board = optionalInt(port.found, "board");
    entry.prep = optionalInt(port.found, "prep");
    const nlohmann::json image =
        verdict.is_object() && verdict.contains("image") ? verdict["image"] : nlohmann::json();
    entry.imageColumn = optionalInt(image, "column");
    entry.imageRow = optionalInt(image, "row");
    entry.imageBytes = optionalInt(image, "bytes");
    entry.imageSha256 = text(image, "sha256");
    entry.firmwareName = text(port.firmware, "name");
    entry.firmwareRelease = text(port.firmware, "release");
    entry.firmwareSha256 = text(port.firmware, "sha256");
    entry.firmwareMadeAt = text(port.firmware, "made_at");
    entry.verdict = verdictText;
    entry.success = success;
    entry.durationMs = optionalInt(verdict, "duration_ms").value_or(0);
    entry.resends = optionalInt(verdict, "resends").value_or(0);

    port.row.state = PortState::verdict;
    const bool appended = log_.append(entry);
    hold_.end(port.row.comNumber);
    if (!appended) {
        // Nothing is shown that is not in the log; nothing more is programmed.
        anyFailure_ = true;
        port.row.hasVerdict = false;
        port.row.status = "not recorded: the log cannot be written";
        if (!logBroken_) {
            logBroken_ = true;
            view_.showMessage(log_.error() + "; no new run starts");
            stopSearches();
        }
        view_.showRow(port.row);
        return false;
    }
    port.row.verdict = trimmed(verdictText);
    port.row.success = success;
    port.row.hasVerdict = true;
    port.row.awaitingServer = log_.backlog().serverAway;
    port.row.done = 0;
    if (!success)
        anyFailure_ = true;
    if (success)
        ++totals_.programmed;
    else if (!port.found.is_null())
        ++totals_.failed;
    if (!port.found.is_null()) {
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
        benchTime_.add(now.count(), optionalInt(verdict, "duration_ms").value_or(0));
    }
    showTotals();
    view_.showRow(port.row);
    return true;
}

// Every worker that is not writing a device is stopped: with the log broken, a search
// must not go on to program a device whose record would be lost.
void StationSupervisor::stopSearches() {
    for (auto& port : ports_) {
        if (port->row.state != PortState::programming)
            endWorker(*port);
    }
}

void StationSupervisor::refusePackage(const std::string& reason) {
    if (packageRefused_)
        return;
    packageRefused_ = true;
    anyFailure_ = true;
    view_.showMessage(escapedControls(setup_.firmwareName) + ": the firmware package is refused: " +
                      reason + "; the station starts no further worker");
    stopSearches();
}

void StationSupervisor::handleEnd(Port& port, const WorkerEnd& end) {
    // An update that had gone on to watch its device ends as a watch does.
    const bool wasWatch = port.worker.kind() == StationWorker::Kind::watch || port.watching;
    const std::optional<std::string> cause = std::move(port.endCause);
    port.endCause.reset();
    port.forceAt.reset();
    if (wasWatch) {
        if (cause)
            view_.showMessage(portName(port.row.comNumber) + ": the watch ended: " + *cause);
        port.nextWorker = port.gone ? StationWorker::Kind::update : StationWorker::Kind::watch;
        port.startAt = Clock::now() + (port.gone ? 0s : unusablePortPause);
        return;
    }
    if (port.noDevice || port.packageRefused) {
        port.done = true;
        return;
    }
    if (!port.recorded && (port.verdict.is_null() || cause)) {
        const std::string why = cause.value_or(end.describe());
        record(port, why, false, nullptr);
        port.done = setup_.once;
        retryLater(port, why);
        view_.showRow(port.row);
        return;
    }
    // Recorded, and ended before its watch began: a watch of its own follows.
    if (port.recorded) {
        port.done = setup_.once;
        port.nextWorker = StationWorker::Kind::watch;
        port.startAt = Clock::now();
        return;
    }
    // No result: search again quietly, after a pause when the port could not be used.
    hold_.end(port.row.comNumber);
    port.nextWorker = StationWorker::Kind::update;
    const bool unusable = text(port.verdict, "outcome") == runOutcomeName(RunOutcome::invalidPort);
    port.startAt = Clock::now() + (unusable ? unusablePortPause : 0s);
    port.row.state = PortState::waiting;
}

void StationSupervisor::discoverPorts() {
    if (!setup_.namedPorts.empty() || setup_.once || Clock::now() < nextDiscovery_)
        return;
    nextDiscovery_ = Clock::now() + discoveryPeriod;
    const std::vector<int> present = listedComNumbers();
    for (auto& port : ports_) {
        const bool listed =
            std::find(present.begin(), present.end(), port->row.comNumber) != present.end();
        if (listed || port->leaving)
            continue;
        port->leaving = true;
        // A run in progress ends by itself (the port is gone); a search or a watch is
        // stopped.
        if (port->row.state != PortState::programming)
            endWorker(*port);
    }
    if (!mayStartRuns())
        return;
    for (const int comNumber : present) {
        const bool known = std::any_of(ports_.begin(), ports_.end(), [&](const auto& port) {
            return port->row.comNumber == comNumber;
        });
        if (!known)
            addPort(comNumber);
    }
}

// With --once, a port whose device has not come within onceWait ends as "no device".
void StationSupervisor::endWaitingOncePorts() {
    if (!setup_.once || Clock::now() < started_ + setup_.onceWait)
        return;
    for (auto& port : ports_) {
        if (port->done || port->noDevice || !port->found.is_null())
            continue;
        port->noDevice = true;
        anyFailure_ = true;
        port->row.status = "no device";
        if (port->worker.running())
            endWorker(*port);
        else
            port->done = true;
        view_.showRow(port->row);
    }
}

// The default log is one file per day: the path shown follows the date.
void StationSupervisor::showCurrentLogPath() {
    const std::string path = log_.place(setup_.wallClock()) + holdNote_;
    if (path == shownLogPath_)
        return;
    shownLogPath_ = path;
    view_.showLogPath(path);
}

void StationSupervisor::startDueWorkers() {
    const auto now = Clock::now();
    for (auto it = ports_.begin(); it != ports_.end();) {
        Port& port = **it;
        if (port.worker.running()) {
            ++it;
            continue;
        }
        if (port.leaving) {
            view_.removeRow(port.row.comNumber);
            it = ports_.erase(it);
            continue;
        }
        if (port.done || !mayStartRuns()) {
            if (port.row.state != PortState::verdict || stopping_) {
                // A search's last status is no news once the port has stopped.
                if (port.row.state != PortState::verdict && !port.noDevice && !port.startFailed)
                    port.row.status.clear();
                port.row.state = PortState::stopped;
                view_.showRow(port.row);
            }
            port.nextWorker.reset();
        } else if (port.nextWorker && now >= port.startAt) {
            startWorker(port, *port.nextWorker);
        }
        ++it;
    }
}

bool StationSupervisor::step(int timeoutMs) {
    std::vector<StationWorker*> workers;
    for (auto& port : ports_) {
        if (port->worker.running())
            workers.push_back(&port->worker);
    }
    // Only the workers with news are read: with many ports, a read of each on every
    // event would be most of the station's own work.
    const auto ready = StationWorker::waitForAny(workers, std::chrono::milliseconds(timeoutMs));
    const auto now = Clock::now();
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        Port& port = *ports_[i];
        if (!port.worker.running())
            continue;
        if (std::find(ready.begin(), ready.end(), &port.worker) != ready.end())
            readWorker(port);
        checkWorker(port, now);
        if (const auto end = port.worker.tryReap())
            handleEnd(port, *end);
    }
    endWaitingOncePorts();
    showCurrentLogPath();
    discoverPorts();
    startDueWorkers();
    showBacklog();
    if (anyWorkerRunning())
        return true;
    if (stopping_ || logBroken_ || packageRefused_)
        return false;
    if (setup_.once)
        return std::any_of(ports_.begin(), ports_.end(),
                           [](const auto& port) { return !port->done; });
    return true;
}

void StationSupervisor::requestStop() {
    if (stopping_)
        return;
    stopping_ = true;
    for (auto& port : ports_)
        endWorker(*port);
}

void StationSupervisor::requestStopBy(Clock::time_point deadline, const std::string& cause) {
    requestStop();
    forcedEndCause_ = cause;
    for (auto& port : ports_) {
        if (port->worker.running() && (!port->forceAt || *port->forceAt > deadline))
            port->forceAt = deadline;
    }
}

bool StationSupervisor::anyWorkerRunning() const {
    return std::any_of(ports_.begin(), ports_.end(),
                       [](const auto& port) { return port->worker.running(); });
}

void StationSupervisor::showBacklog() {
    const StoreBacklog now = log_.backlog();
    if (now.setAside > backlog_.setAside)
        view_.showMessage(std::to_string(now.setAside) +
                          " records are set aside in the outbox, refused by the result server "
                          "(last: " +
                          now.setAsideReason + "); the records after them go on");
    if (now.waiting == backlog_.waiting && now.serverAway == backlog_.serverAway &&
        now.setAside == backlog_.setAside)
        return;
    const bool wasAway = backlog_.serverAway;
    backlog_ = now;
    totals_.waitingForServer = now.serverAway ? static_cast<int>(now.waiting) : 0;
    for (auto& port : ports_) {
        if (port->row.awaitingServer && now.waiting == 0) {
            port->row.awaitingServer = false;
            view_.showRow(port->row);
        }
    }
    if (now.serverAway && !wasAway)
        view_.showMessage(now.outboxFailing
                              ? "the records cannot leave the local outbox (" + now.reason +
                                    "): they wait in it"
                              : "the result server is away (" + now.reason +
                                    "): records wait in the local outbox and leave when it is "
                                    "back");
    showTotals();
}

void StationSupervisor::showTotals() {
    totals_.devicesPerHour = devicesPerHour(totals_.programmed, benchTime_.covered());
    view_.showTotals(totals_);
}

int StationSupervisor::exitStatus() const {
    return anyFailure_ || stopping_ ? 1 : 0;
}

} // namespace kv
