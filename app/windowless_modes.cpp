/*
 * Decides from the command line whether kestrovan runs without a window, and runs that mode. Help
 * and version print their text and return 0. Listing ports, describing firmware, headless runs,
 * results export and results report return their own exit status. A refused command line prints
 * its reason and a pointer to --help on standard error and returns exitUsage. Station and windowed
 * modes return nothing, so the caller goes on to open windows.
 */
#include "app/windowless_modes.h"

#include "app/command_line.h"
#include "app/edition.h"
#include "app/firmware_choice.h"
#include "app/headless_run.h"
#include "app/list_ports.h"
#include "app/program_options.h"
#include "app/system_hold_watch.h"
#include "report/result_report.h"
#include "results/result_export.h"

#include <cstdio>

namespace kv {
namespace {

void tellOnStandardError(const std::string& line) {
    std::fprintf(stderr, "kestrovan: %s\n", line.c_str());
}

// kestrovan --headless, with --events or without, holds the system from a device's first
// frame to its verdict; only the station's worker program leaves the hold to its station.
int runHeldHeadless(const ProgramOptions& options) {
    // Only a verbose run says on standard error why the system could not be held; the hold lasts
    // until runHeadless returns.
    SystemHoldWatch hold(options.verbose ? &tellOnStandardError : nullptr);
    return runHeadless(options, getEditionText(), &hold);
}

} // namespace

std::optional<int> runWindowlessMode(int argc, char** argv) {
    // The command line is stored first because parsing reads it back through commandLineArguments,
    // as do later users of the arguments.
    setCommandLine(argc, argv);
    const auto parsed = parseProgramOptions(commandLineArguments());
    if (!parsed.options) {
        std::fprintf(stderr, "kestrovan: %s\nTry 'kestrovan --help'.\n", parsed.error.c_str());
        return exitUsage;
    }
    switch (parsed.options->mode) {
    case ProgramMode::help:
        std::fputs(usageText().c_str(), stdout);
        return 0;
    case ProgramMode::version:
        std::printf("%s\n", buildTitleText().c_str());
        return 0;
    case ProgramMode::listPorts:
        return listPorts(stdout, stderr);
    case ProgramMode::firmwareInfo:
        return describeFirmwarePackage(*parsed.options->firmwareFile, stdout, stderr);
    case ProgramMode::headless:
        return runHeldHeadless(*parsed.options);
    case ProgramMode::resultsExport:
        return exportResults(parsed.options->exportAddress, parsed.options->exportQuery, stdout,
                             stderr);
    case ProgramMode::resultsReport:
        return reportResults(parsed.options->exportAddress, parsed.options->exportQuery,
                             parsed.options->reportOutput, stdout, stderr);
    case ProgramMode::station:
    case ProgramMode::windowed:
        break;
    }
    return std::nullopt;
}

} // namespace kv
