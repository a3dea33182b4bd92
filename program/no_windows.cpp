// The windowed start of a Linux build without windows (no Qt): the single-instance guard
// and its "Already in progress" keep working, the windows themselves are refused.
#include "app/edition.h"
#include "platform/instance.h"
#include "platform/message_box.h"
#include "ui/windowed_start.h"

namespace kv {

bool windowedProgramShowsStation() {
    return false;
}

int startWindowedProgram(int&, char**) {
    platform::InstanceGuard guard("KESTROVAN.MUTEX");
    if (guard.state() == platform::InstanceState::alreadyRunning) {
        platform::showMessageBox("Already in progress", buildTitleText(),
                                 platform::mbOk | platform::mbTopmost);
        return 0;
    }
    platform::showMessageBox("This build has no windows: run kestrovan --headless, "
                             "--list-ports or --version in a terminal or command prompt.",
                             buildTitleText(), platform::mbOk);
    return 1;
}

} // namespace kv
