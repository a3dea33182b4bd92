#include "ui/windowed_start.h"

#include "app/command_line.h"
#include "app/edition.h"
#include "app/program_options.h"
#include "platform/display.h"
#include "platform/file_path.h"
#include "platform/hand_over.h"
#include "platform/instance.h"
#include "ui/application.h"
#include "ui/station_window.h"

#include <cstdio>

namespace kv {

bool windowedProgramShowsStation() {
    return true;
}

int startWindowedProgram(int& argc, char** argv) {
    // The station takes the single-instance lock itself, once its checks are made.
    const auto parsed = parseProgramOptions(commandLineArguments());
    if (parsed.options && parsed.options->mode == ProgramMode::station)
        return ui::runStationWindow(argc, argv, *parsed.options);
    platform::InstanceGuard guard(windowGuardName);
    const auto display = platform::displayKind();
    if (guard.state() == platform::InstanceState::alreadyRunning) {
        // A file opened while the window runs goes to that window; a plain second start,
        // or a window that takes no file, gets the box.
        if (parsed.options && parsed.options->firmwareFile &&
            platform::handOverToRunning(windowGuardName,
                                        platform::absolutePath(*parsed.options->firmwareFile)))
            return 0;
        return reportAlreadyRunning(argc, argv, display == platform::DisplayKind::screen);
    }
    if (display == platform::DisplayKind::none) {
        std::fprintf(
            stderr,
            "kestrovan: no display to open the window on (set DISPLAY, or use --headless)\n");
        return 1;
    }
    const int code = runWindowedProgram(argc, argv, decideEdition(getEditionString()),
                                        display == platform::DisplayKind::screen,
                                        guard.state() == platform::InstanceState::acquired);
    guard.release();
    return code;
}

} // namespace kv
