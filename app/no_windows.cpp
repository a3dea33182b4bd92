// The windowed start of a build without windows (no Qt): the single-instance guard and
// its "Already in progress" keep working, the windows themselves are refused.
#include "platform/message_box.h"
#include "ui/application.h"

#include <cstdio>

namespace kv {

int reportAlreadyRunning(int&, char**, bool) {
    platform::showMessageBox("Already in progress", buildTitleText(),
                             platform::mbOk | platform::mbTopmost);
    return 0;
}

int runWindowedProgram(int&, char**, Edition, bool) {
    std::fprintf(
        stderr,
        "kestrovan: this build has no windows; use --headless, --list-ports or --version\n");
    return 1;
}

} // namespace kv
