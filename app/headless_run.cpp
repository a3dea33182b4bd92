#include "app/headless_run.h"

#include "app/console_status_view.h"
#include "app/edition_setup.h"
#include "app/event_status_view.h"
#include "app/port_failure_hint.h"
#include "app/presence_watch.h"
#include "app/saved_settings.h"
#include "app/simulated_port.h"
#include "engine/device_search.h"
#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "engine/programming_sequence.h"
#include "engine/selected_image.h"
#include "platform/pending_messages.h"
#include "serial/port_driver.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace kv {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onInterrupt(int) { stopRequested = 1; }

// The engine hands control to the front-end between its 5 ms steps: that is where a
// Ctrl-C becomes the stop button's request, on the engine's own thread.
void takeStopRequest() {
    if (stopRequested) {
        stopRequested = 0;
        engine.abortRequested = 1;
    }
}

class InterruptAsStop {
  public:
    InterruptAsStop() {
        struct sigaction action {};
        action.sa_handler = &onInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
        platform::setPendingMessagesHook(&takeStopRequest);
    }
    ~InterruptAsStop() {
        platform::setPendingMessagesHook(nullptr);
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
    }
    InterruptAsStop(const InterruptAsStop&) = delete;
    InterruptAsStop& operator=(const InterruptAsStop&) = delete;

  private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

EditionWindow windowOf(Edition edition) {
    switch (edition) {
    case Edition::B: return EditionWindow::B;
    case Edition::C: return EditionWindow::C;
    default: return EditionWindow::A;
    }
}

// Status bar panels of each edition's window, so panel writes land where they would.
int panelCountOf(Edition edition) { return edition == Edition::A ? 4 : 5; }

std::optional<std::int16_t> savedPortOf(Edition edition) {
    const std::string text = readSetting("com", editionSelector(edition));
    if (text.empty())
        return std::nullopt;
    return portIndexFromText(text);
}

void setUpEdition(Edition edition, std::string_view editionText, StatusBarControl& view) {
    const auto saved = savedPortOf(edition);
    switch (edition) {
    case Edition::A: setUpEditionA(saved, view); break;
    case Edition::B: setUpEditionB(editionText, saved, view); break;
    case Edition::C: setUpEditionC(editionText, saved); break;
    }
}

bool isSuccess(RunOutcome outcome) {
    return outcome == RunOutcome::success || outcome == RunOutcome::followUpDone;
}

// One press of the start button; true when every run in it ended well and, in chain
// mode, no image is left pending.
bool pressStart(ProgressControl& progress, StatusBarControl& statusBar, Edition edition) {
    if (edition == Edition::B)
        recountPendingImages();
    bool allWell = true;
    std::int8_t remaining = 0;
    do {
        remaining = 0;
        setRunOutcome(RunOutcome::none);
        if (searchDevice(progress, statusBar) == searchFound)
            remaining = PrgMode(progress, statusBar);
        allWell = allWell && isSuccess(lastRunOutcome());
    } while (remaining != 0 && edition == Edition::B);
    if (engine.chainMode)
        return allWell && engine.pendingImageCount == 0;
    return lastRunOutcome() == RunOutcome::success;
}

} // namespace

int runHeadless(const ProgramOptions& options, std::string_view editionText) {
    const Edition edition = decideEdition(editionText);
    const bool liveLine = isatty(STDOUT_FILENO) == 1 && !options.events;
    ConsoleStatusView console(stdout, liveLine, panelCountOf(edition));
    EventStream stream(stdout);
    EventStatusView events(stream);
    StatusView& window = options.events ? static_cast<StatusView&>(events) : console;
    ProgressControl& progress = options.events ? static_cast<ProgressControl&>(events) : console;
    StatusBarControl& statusBar = options.events ? static_cast<StatusBarControl&>(events) : console;
    registerStatusView(windowOf(edition), window);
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
        engine.portIndex = static_cast<std::int16_t>((simulated ? simulated->comNumber() : *options.comNumber) - 1);
        engine.openPortIndex = static_cast<std::int16_t>(engine.portIndex - 1);
    }

    if (options.events) {
        const bool noPort = engine.portIndex < 0;
        events.announceStart(noPort ? "-----" : "COM" + std::to_string(engine.portIndex + 1), editionText);
    }
    bool succeeded = false;
    int watchStatus = exitSuccess;
    {
        InterruptAsStop interrupts;
        if (options.untilGone)
            watchStatus = watchUntilGone(stream);
        else
            succeeded = pressStart(progress, statusBar, edition);
    }
    if (options.untilGone) {
        portClose(engine.portIndex);
        unregisterStatusView(window);
        return watchStatus;
    }
    if (options.events)
        events.announceVerdict(succeeded, succeeded ? exitSuccess : exitFailure);
    else
        console.endWithFinalText();
    if (lastRunOutcome() == RunOutcome::invalidPort && engine.portIndex >= 0 &&
        engine.portIndex < static_cast<int>(portSlotCount)) {
        const std::string hint = portFailureHint(engine.portIndex + 1, portTable[engine.portIndex].lastOsError);
        if (!hint.empty())
            std::fprintf(stderr, "kestrovan: %s\n", hint.c_str());
    }

    portClose(engine.portIndex);
    unregisterStatusView(window);
    return succeeded ? exitSuccess : exitFailure;
}

} // namespace kv
