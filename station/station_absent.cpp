// --station in a build without the station (Windows, until the station is tested
// there): this build refuses the request as bad usage.
#include "app/headless_run.h"
#include "station/station_run.h"

#include <cstdio>

namespace kv {

int runStationInTerminal(const ProgramOptions&) {
    std::fprintf(stderr, "kestrovan: --station is not available in this build\n");
    return exitUsage;
}

} // namespace kv
