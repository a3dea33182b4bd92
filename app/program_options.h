#pragma once
// The command line of kestrovan. Everything but the windowed program is decided here,
// before any window system object exists.
#include "app/com_name.h"
#include "results/result_store.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class ProgramMode {
    windowed,
    headless,
    station,
    resultsExport,
    resultsReport,
    listPorts,
    firmwareInfo,
    version,
    help
};

struct ProgramOptions {
    ProgramMode mode = ProgramMode::windowed;
    // COM number from --port (1 to 257).
    std::optional<int> comNumber;
    bool simulate = false;
    // --sim-<name>[=value] options, passed on to the simulated device as --<name>[=value].
    std::vector<std::string> simulatorArguments;
    // --events: the run as JSON Lines on standard output (with --headless).
    bool events = false;
    // --until-gone (with --events): poll until the device has left, program nothing.
    bool untilGone = false;
    // --then-until-gone (with --events): after the verdict on a device that answered,
    // poll as --until-gone does until it has left; the exit status stays the update's.
    bool thenUntilGone = false;
    // -v, --verbose (with --headless): also say what kept the system from being held.
    bool verbose = false;
    // The station (--station): every --port in order, --once, --log FILE, --simulate N,
    // and whether --headless asked for the terminal view.
    std::vector<int> stationPorts;
    bool once = false;
    // --once-wait SECONDS: how long a port waits for its one device under --once.
    std::optional<int> onceWaitSeconds;
    std::optional<std::string> logFile;
    int simulateCount = 0;
    bool stationHeadless = false;
    // --results URL (the station's result store, checked here) and --station-name NAME.
    std::optional<std::string> results;
    std::optional<std::string> stationName;
    // --results-export URL or --results-report URL, and the records it wants: --since,
    // --until, --failed (export only) and --station-name.
    std::string exportAddress;
    ResultQuery exportQuery;
    // --output FILE: where --results-report writes its page (standard output without).
    std::optional<std::string> reportOutput;
    // --time-zone: the zone of a report's days (default: the machine's local time).
    std::optional<std::string> timeZone;
    // --since or --until named a date alone: with --results-report, the plant's midnight.
    bool sinceIsDate = false;
    bool untilIsDate = false;
    // The firmware package to program (--firmware FILE, or FILE.kvfw alone for the
    // window), or the one --firmware-info describes.
    std::optional<std::string> firmwareFile;
    // --firmware-signed-sha256 HEX (a station's worker): the SHA-256 of the signed part
    // of the package its station checked; any other package is refused.
    std::optional<std::string> expectedSignedSha256;
};

struct ParsedOptions {
    std::optional<ProgramOptions> options;
    // Why the command line was refused (usage error), when options is empty.
    std::string error;
};

// The arguments after the program name. Arguments that are no option of ours (the
// windowed program's "\P") are left to the windowed program.
ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments);

// One option as --help, the manual page and the shell completion show it: the option as
// typed, its argument (empty for a flag) and what it does, lines separated by '\n'.
struct OptionHelp {
    std::string_view option;
    std::string_view argument;
    std::string_view help;
};

// Every option, in the order --help lists them.
std::span<const OptionHelp> programOptionHelp();

std::string usageText();

} // namespace kv
