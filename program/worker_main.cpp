// The station's worker program (kestrovan-worker): one device on one port, its run as
// events on standard output, as kestrovan --headless --events runs it. The station starts
// one per device (app/worker_command_line.h); it trusts the same package signers as
// kestrovan, and links no window, result store or database client.
#include "app/command_line.h"
#include "app/edition.h"
#include "app/headless_run.h"
#include "app/worker_command_line.h"
#include "firmware_package/program_trust.h"
#include "firmware_package/trusted_keys.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    kv::package::trustPackageSigners(kv::package::buildTrustedKeys());
    kv::setCommandLine(argc, argv);
    // The station asks this before it starts any worker, and takes only its own build.
    if (kv::commandLineArguments() == std::vector<std::string>{"--version"}) {
        std::printf("%s\n", kv::buildTitleText().c_str());
        return 0;
    }
    const kv::ParsedOptions parsed = kv::parseWorkerArguments(kv::commandLineArguments());
    if (!parsed.options) {
        std::fprintf(stderr,
                     "kestrovan-worker: %s\nThe station starts this program for each port; "
                     "to update a device yourself, run kestrovan --headless.\n",
                     parsed.error.c_str());
        return kv::exitUsage;
    }
    return kv::runHeadless(*parsed.options, kv::getEditionText());
}
