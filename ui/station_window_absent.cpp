// --station in a build without the station (Windows): the window is not offered either.
#include "app/headless_run.h"
#include "ui/station_window.h"

#include <cstdio>

namespace kv::ui {

int runStationWindow(int&, char**, const ProgramOptions&) {
    std::fprintf(stderr, "kestrovan: --station is not available in this build\n");
    return exitUsage;
}

} // namespace kv::ui
