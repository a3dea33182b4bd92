// The program's entry, on top of everything else: the modes without a window come
// first, with no window system object in existence, then the station; otherwise the
// windowed program (the station's window among them).
// A build without windows links another definition of startWindowedProgram.
#include "app/edition.h"
#include "app/windowless_modes.h"
#include "firmware_package/program_trust.h"
#include "firmware_package/trusted_keys.h"
#include "station/station_mode.h"
#include "ui/windowed_start.h"

int main(int argc, char** argv) {
    kv::package::trustPackageSigners(kv::package::buildTrustedKeys());
    if (const auto exitStatus = kv::runWindowlessMode(argc, argv))
        return *exitStatus;
    if (const auto exitStatus =
            kv::runStationMode(kv::windowedProgramShowsStation(), kv::buildTitleText()))
        return *exitStatus;
    return kv::startWindowedProgram(argc, argv);
}
