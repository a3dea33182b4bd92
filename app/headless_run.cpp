#include "app/headless_run.h"

#include "app/adapter_hints.h"
#include "app/console_status_view.h"
#include "app/edition_setup.h"
#include "app/event_status_view.h"
#include "app/firmware_choice.h"
#include "app/port_failure_hint.h"
#include "app/saved_port.h"
#include "app/simulated_port.h"
#include "app/start_press.h"
#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "engine/presence_watch.h"
#include "engine/receive_path.h"
#include "engine/write_watch.h"
#include "firmware_package/firmware_in_use.h"
#include "firmware_package/made_at.h"
#include "platform/adapter_driver.h"
#include "platform/console.h"
#include "platform/escaped_controls.h"
#include "platform/pending_messages.h"
#include "serial/port_driver.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace kv {
namespace {

// Set from a signal handler or the console's own thread, hence a lock-free atomic.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onInterrupt() {
    stopRequested = true;
}

// The engine hands control to the front-end between the steps of its waits: that is
// where a Ctrl-C becomes the stop button's request, on the engine's own thread.
void takeStopRequest() {
    if (stopRequested.exchange(false))
        requestStop();
}

// Without a window nothing needs the engine's 5 ms steps but the stop request, which a
// step this long takes at most twice its length to see. A station's worker then wakes once or twice per frame rather
// than every 5 ms, and a watch a few times per poll; replies end a wait as they arrive.
constexpr int headlessWaitStepMs = 100;

class InterruptAsStop {
  public:
    InterruptAsStop() {
        platform::installStopHandler(&onInterrupt);
        platform::setPendingMessagesHook(&takeStopRequest);
        setWaitStepMs(headlessWaitStepMs);
    }
    ~InterruptAsStop() {
        setWaitStepMs(0);
        platform::setPendingMessagesHook(nullptr);
        platform::removeStopHandler();
    }
    InterruptAsStop(const InterruptAsStop&) = delete;
    InterruptAsStop& operator=(const InterruptAsStop&) = delete;
};

// With events the run says when its first frame goes out: a station's worker holds
// nothing itself, its station holds the system until it has recorded the verdict. The
// hold of the caller, if any, is told as well.
class WritingEvent : public WriteWatch {
  public:
    WritingEvent(EventStream& stream, WriteWatch* hold) : stream_(stream), hold_(hold) {
        setWriteWatch(this);
    }
    ~WritingEvent() override { setWriteWatch(hold_); }
    WritingEvent(const WritingEvent&) = delete;
    WritingEvent& operator=(const WritingEvent&) = delete;

    void writingBegins(int comNumber) override {
        if (hold_)
            hold_->writingBegins(comNumber);
        stream_.write("writing");
    }
    void writingEnds() override {
        if (hold_)
            hold_->writingEnds();
    }

  private:
    EventStream& stream_;
    WriteWatch* hold_;
};

// The pause between two polls of --until-gone.
constexpr int presencePollPauseMs = 250;
// How often a watch says that it is still watching, so the station can tell a silent
// watch from a hung one.
constexpr auto watchingPeriod = std::chrono::seconds(1);

// --until-gone: a "watching" event every second, then a "gone" event once the device has
// left, 0; 1 when stopped.
int watchUntilGone(EventStream& stream) {
    auto nextWatching = std::chrono::steady_clock::now();
    const PresenceEnd end = watchPresence(presencePollPauseMs, [&](int answered) {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextWatching)
            return;
        nextWatching = now + watchingPeriod;
        stream.write("watching", {{"answered", answered}});
    });
    switch (end.reason) {
    case PresenceEnd::Reason::noAnswer:
        stream.write("gone", {{"reason", "no answer"}, {"answered", end.answered}});
        return exitSuccess;
    case PresenceEnd::Reason::portVanished:
        stream.write("gone", {{"reason", "port vanished"}, {"answered", end.answered}});
        return exitSuccess;
    case PresenceEnd::Reason::stopped:
        break;
    }
    return exitFailure;
}

// Status bar panels of each edition's window, so panel writes land where they would.
int panelCountOf(Edition edition) {
    return edition == Edition::A ? 4 : 5;
}

void setUpEdition(Edition edition, std::string_view editionText, StatusBarControl& view) {
    const auto saved = readSavedPort(edition);
    switch (edition) {
    case Edition::A:
        setUpEditionA(saved, view);
        break;
    case Edition::B:
        setUpEditionB(editionText, saved, view);
        break;
    case Edition::C:
        setUpEditionC(editionText, saved);
        break;
    }
}

} // namespace

int runHeadless(const ProgramOptions& options, std::string_view editionText, WriteWatch* hold) {
    // A station worker whose station has gone must end its run, not die mid-transfer.
    platform::prepareProcessSignals();
    // The package is checked before any port is opened or any view shows a run.
    if (options.firmwareFile) {
        if (const auto refused =
                useFirmwareFromCommandLine(*options.firmwareFile, options.expectedSignedSha256)) {
            std::fprintf(stderr, "%s\n", refusalText(*options.firmwareFile, *refused).c_str());
            // A station reads only the standard output of its workers; it names the file
            // its operator gave, not the worker's copy.
            if (options.events)
                EventStream(stdout).write("refused", {{"reason", *refused}});
            return exitUsage;
        }
    }
    const Edition edition = decideEdition(editionText);
    const bool liveLine = platform::standardOutputIsLiveTerminal() && !options.events;
    ConsoleStatusView console(stdout, liveLine, panelCountOf(edition));
    EventStream stream(stdout);
    EventStatusView events(stream);
    StatusView& window = options.events ? static_cast<StatusView&>(events) : console;
    ProgressControl& progress = options.events ? static_cast<ProgressControl&>(events) : console;
    StatusBarControl& statusBar = options.events ? static_cast<StatusBarControl&>(events) : console;
    registerStatusView(editionWindowOf(edition), window);
    setUpEdition(edition, editionText, statusBar);

    std::optional<SimulatedPort> simulated;
    if (options.simulate) {
        simulated.emplace();
        if (!simulated->start(options.simulatorArguments)) {
            std::fprintf(stderr, "kestrovan: %s\n", simulated->error().c_str());
            unregisterStatusView(window);
            return simulated->usageError() ? exitUsage : exitFailure;
        }
    }
    if (options.comNumber || simulated) {
        engine.portIndex = static_cast<std::int16_t>(
            (simulated ? simulated->comNumber() : *options.comNumber) - 1);
        engine.openPortIndex = static_cast<std::int16_t>(engine.portIndex - 1);
    }

    const bool noPort = engine.portIndex < 0;
    const int comNumber = engine.portIndex + 1;
    // Read before the port is opened: a run slowed by its adapter says why from its start.
    const std::optional<int> latencyTimerMs =
        noPort ? std::nullopt : platform::adapterLatencyTimerMs(comNumber);
    if (options.events) {
        events.announceStart(noPort ? "-----" : "COM" + std::to_string(comNumber), editionText,
                             latencyTimerMs);
        if (const package::OpenedPackage* package = package::firmwarePackageInUse())
            events.announceFirmware(*package);
    } else {
        if (const package::OpenedPackage* package = package::firmwarePackageInUse())
            std::printf("Firmware package: %s, made %s, signed by %s\n",
                        escapedControls(package::firmwareInUseLabel()).c_str(),
                        package::madeAtText(package->content.madeAt).c_str(),
                        package::keyIdText(package->signer).c_str());
        if (const std::string hint = latencyTimerHint(comNumber, latencyTimerMs); !hint.empty())
            std::printf("%s\n", hint.c_str());
    }
    std::optional<WritingEvent> writingEvent;
    if (options.events)
        writingEvent.emplace(stream, hold);
    InterruptAsStop interrupts;
    if (options.untilGone) {
        const int watchStatus = watchUntilGone(stream);
        portClose(engine.portIndex);
        unregisterStatusView(window);
        return watchStatus;
    }
    const bool succeeded = pressStart(edition, progress, statusBar).succeeded;
    if (options.events)
        events.announceVerdict(succeeded, succeeded ? exitSuccess : exitFailure);
    else
        console.endWithFinalText();
    if (lastRunOutcome() == RunOutcome::invalidPort && engine.portIndex >= 0 &&
        engine.portIndex < static_cast<int>(portSlotCount)) {
        const std::string hint =
            portFailureHint(engine.portIndex + 1, portTable[engine.portIndex].lastOsError);
        if (!hint.empty())
            std::fprintf(stderr, "kestrovan: %s\n", hint.c_str());
    }
    // The station's one process per device: the port stays open from the run to the
    // watch. A run that was stopped has no device left to watch for.
    if (options.thenUntilGone && events.deviceFound() && lastRunOutcome() != RunOutcome::userAbort)
        watchUntilGone(stream);

    portClose(engine.portIndex);
    unregisterStatusView(window);
    return succeeded ? exitSuccess : exitFailure;
}

} // namespace kv
