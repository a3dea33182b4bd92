// The program's entry. The modes without a window are decided and run first, before
// any window system object exists; then the single-instance guard, the edition
// decision and the windows.
#include "app/command_line.h"
#include "app/edition.h"
#include "app/headless_run.h"
#include "app/list_ports.h"
#include "app/program_options.h"
#include "app/station_run.h"
#include "platform/display.h"
#include "platform/instance.h"
#include "ui/application.h"
#include "ui/station_window.h"

#include <cstdio>

namespace {

int runWindowed(int argc, char** argv) {
    // The guard is taken before the display is inspected, so a second instance is reported even on
    // a machine with no display.
    kv::platform::InstanceGuard guard("KESTROVAN.MUTEX");
    const auto display = kv::platform::displayKind();
    if (guard.state() == kv::platform::InstanceState::alreadyRunning)
        return kv::reportAlreadyRunning(argc, argv, display == kv::platform::DisplayKind::screen);
    // With no display at all the program ends with status 1 and points to --headless.
    if (display == kv::platform::DisplayKind::none) {
        std::fprintf(stderr, "kestrovan: no display to open the window on (set DISPLAY, or use --headless)\n");
        return 1;
    }
    const int code = kv::runWindowedProgram(argc, argv, kv::decideEdition(kv::getEditionString()),
                                            display == kv::platform::DisplayKind::screen);
    // The guard is released only after the windowed program has returned.
    guard.release();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    kv::setCommandLine(argc, argv);
    const auto parsed = kv::parseProgramOptions(kv::commandLineArguments());
    // A parse error prints the message and the help hint and ends with exitUsage, before any mode
    // runs.
    if (!parsed.options) {
        std::fprintf(stderr, "kestrovan: %s\nTry 'kestrovan --help'.\n", parsed.error.c_str());
        return kv::exitUsage;
    }
    // Every windowless mode returns inside this switch, so none of them takes the single-instance
    // guard.
    switch (parsed.options->mode) {
    case kv::ProgramMode::help:
        std::fputs(kv::usageText().c_str(), stdout);
        return 0;
    case kv::ProgramMode::version:
        std::printf("%s\n", kv::buildTitleText().c_str());
        return 0;
    case kv::ProgramMode::listPorts:
        return kv::listPorts();
    case kv::ProgramMode::headless:
        return kv::runHeadless(*parsed.options, kv::getEditionText());
    case kv::ProgramMode::station:
        // A station runs in the terminal when --station asked for it headless or when the display
        // is not a screen; otherwise it gets its window.
        if (parsed.options->stationHeadless ||
            kv::platform::displayKind() != kv::platform::DisplayKind::screen)
            return kv::runStationInTerminal(*parsed.options);
        return kv::ui::runStationWindow(argc, argv, *parsed.options);
    case kv::ProgramMode::windowed:
        break;
    }
    return runWindowed(argc, argv);
}
