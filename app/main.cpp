// The program's entry: the single-instance guard, the edition decision and the windows.
#include "app/command_line.h"
#include "app/edition.h"
#include "platform/display.h"
#include "platform/instance.h"
#include "ui/application.h"

#include <cstdio>

int main(int argc, char** argv) {
    kv::setCommandLine(argc, argv);

    kv::platform::InstanceGuard guard("KESTROVAN.MUTEX");
    const auto display = kv::platform::displayKind();
    if (guard.state() == kv::platform::InstanceState::alreadyRunning)
        return kv::reportAlreadyRunning(argc, argv, display == kv::platform::DisplayKind::screen);
    if (display == kv::platform::DisplayKind::none) {
        std::fprintf(stderr, "kestrovan: no display to open the window on (set DISPLAY, or use --headless)\n");
        return 1;
    }
    const int code = kv::runWindowedProgram(argc, argv, kv::decideEdition(kv::getEditionString()),
                                            display == kv::platform::DisplayKind::screen);
    guard.release();
    return code;
}
