/*
 * Parses kestrovan's command line in one pass into ProgramOptions, then checks the combinations
 * that can only be judged once every argument is known. The loop stores flags and values and fixes
 * the mode through setMode. resultsRefusal and stationRefusal then validate the options and may
 * rewrite them (report date bounds, station mode). The last checks settle loose files, loose
 * arguments and simulation. Each refusal returns at once with empty options and a message.
 * programOptionHelp holds the help table, and usageText lays it out in columns.
 */
#include "app/program_options.h"

#include "app/worker_command_line.h"
#include "firmware_package/package_opening.h"
#include "platform/escaped_controls.h"
#include "platform/time_zone.h"
#include "results/record_csv.h"
#include "results/store_address.h"

#include <algorithm>

namespace kv {
namespace {

// Any argument starting with this prefix is forwarded with the prefix cut back to "--", e.g.
// "--sim-device=0xC7" becomes "--device=0xC7".
constexpr std::string_view simPrefix = "--sim-";

ParsedOptions refuse(std::string why) {
    return {std::nullopt, std::move(why)};
}

// Asked only after every known option has failed to match, so a remaining "--" argument is
// unknown; a single-dash argument other than -h or -v falls through to the file and loose-argument
// checks.
bool isOurOption(const std::string& argument) {
    return argument.starts_with("--");
}

// A --simulate count is one to three decimal digits, so "007" passes and a signed or longer value
// is not taken as a count; the upper limit is checked later against highestSimulateCount.
bool isCount(const std::string& text) {
    return !text.empty() && text.size() <= 3 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

constexpr int highestSimulateCount = 32;
constexpr int longestOnceWaitSeconds = 86400;

// The five-digit cap keeps std::stoi from overflowing before the range check; "00060" reads as 60,
// and "00000" fails the lower bound.
bool isSeconds(const std::string& text) {
    return !text.empty() && text.size() <= 5 &&
           text.find_first_not_of("0123456789") == std::string::npos && std::stoi(text) >= 1 &&
           std::stoi(text) <= longestOnceWaitSeconds;
}

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF), as PostgreSQL demands of every text it stores.
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte fixes the sequence length; continuation bytes (0x80 to 0xBF), 0xC0, 0xC1
        // and 0xF5 upward can only start invalid or overlong forms, so they map to 0 and fail.
        const int length = lead < 0x80                    ? 1
                           : lead >= 0xC2 && lead <= 0xDF ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 0;
        // A sequence cut short by the end of the text fails here, before any continuation byte is
        // read.
        if (length == 0 || i + length > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        // For a multi-byte lead the second byte exists because the length check passed; a one-byte
        // character reads its own byte, which matches none of the leads tested next.
        const auto second = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
        // After 0xE0 the second byte must be at least 0xA0 (no overlong form), after 0xED at most
        // 0x9F (no surrogates), after 0xF0 at least 0x90, after 0xF4 at most 0x8F (nothing past
        // U+10FFFF); ED A0 80 is refused here.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// The options of the result store and its export, checked once the whole command line
// is read: a store address that cannot work is refused before any device is touched.
std::optional<std::string> resultsRefusal(ProgramOptions& options, bool stationAsked) {
    // A report counts as an export for the checks below: both read records and take --since,
    // --until and --station-name.
    const bool reporting = options.mode == ProgramMode::resultsReport;
    const bool exporting = options.mode == ProgramMode::resultsExport || reporting;
    if (!exporting && (options.exportQuery.since || options.exportQuery.until))
        return "--since and --until need --results-export or --results-report";
    if (options.timeZone && !reporting)
        return "--time-zone needs --results-report";
    if (reporting) {
        // Without --time-zone an empty name is looked up; the help text gives the machine's local
        // time as the default.
        const auto zone = platform::TimeZone::named(options.timeZone.value_or(""));
        if (!zone)
            return "--time-zone: no such zone in the system's zone data: " +
                   escapedControls(*options.timeZone);
        options.exportQuery.timeZone = options.timeZone.value_or("");
        // A date alone is the plant's midnight: the UTC time whose wall clock there reads
        // 00:00 (the offset of that moment, found from the offset of the naive time).
        for (const auto& [time, isDate] :
             {std::pair{&options.exportQuery.since, options.sinceIsDate},
              std::pair{&options.exportQuery.until, options.untilIsDate}}) {
            // For a zone one hour ahead of UTC, a date parsed as 00:00 UTC becomes 23:00 UTC of
            // the day before, whose wall clock there reads 00:00. Taking the offset again at the
            // estimated instant picks up an offset change falling between the naive time and the
            // true midnight.
            if (*time && isDate)
                **time -= zone->offsetAt(**time - zone->offsetAt(**time));
        }
    }
    // Compared after the midnight adjustment, so both bounds are in the same UTC terms; equal
    // bounds pass.
    if (options.exportQuery.since && options.exportQuery.until &&
        *options.exportQuery.since > *options.exportQuery.until)
        return "--since must not be after --until";
    if (options.exportQuery.failedOnly && options.mode != ProgramMode::resultsExport)
        return "--failed needs --results-export";
    if (options.reportOutput && !reporting)
        return "--output needs --results-report";
    if (options.stationName && !stationAsked && !exporting)
        return "--station-name needs --station, --results-export or --results-report";
    if (options.stationName && options.stationName->empty())
        return "--station-name needs a name";
    // Every record carries the name: a server would refuse each one of them.
    if (options.stationName && !isUtf8(*options.stationName))
        return "--station-name must be UTF-8 text";
    // Export and report copy the name into the query as a record filter and skip the station's
    // store checks.
    if (exporting) {
        options.exportQuery.stationName = options.stationName;
        return std::nullopt;
    }
    if (!options.results)
        return std::nullopt;
    if (!stationAsked)
        return "--results needs --station";
    if (options.logFile)
        return "--log and --results cannot be used together (--results csv:DIR names a folder)";
    // The address is parsed here only to refuse a bad one early; options.results keeps the text as
    // given.
    const ParsedStoreAddress parsed = parseStoreAddress(*options.results);
    if (!parsed.address)
        return parsed.error;
    return std::nullopt;
}

// The station's own options, checked once the whole command line is read.
std::optional<std::string> stationRefusal(ProgramOptions& options, bool stationAsked) {
    // Without --station, station-only options are refused and the single-port flags are checked
    // among themselves; nothing is rewritten.
    if (!stationAsked) {
        if (options.once || options.onceWaitSeconds || options.logFile || options.simulateCount > 0)
            return "--once, --once-wait, --log and --simulate N need --station";
        if (options.events && options.mode != ProgramMode::headless)
            return "--events needs --headless";
        if (options.untilGone && !options.events)
            return "--until-gone needs --events";
        if (options.thenUntilGone && !options.events)
            return "--then-until-gone needs --events";
        if (options.untilGone && options.thenUntilGone)
            return "--until-gone programs nothing: --then-until-gone cannot go with it";
        if (options.expectedSignedSha256 &&
            (!options.firmwareFile || options.mode != ProgramMode::headless))
            return "--firmware-signed-sha256 needs --headless and --firmware";
        return std::nullopt;
    }
    // --station builds on the window or --headless; any other explicitly chosen mode conflicts
    // with it.
    if (options.mode != ProgramMode::windowed && options.mode != ProgramMode::headless)
        return "--station cannot be combined with other modes";
    if (options.events || options.untilGone || options.thenUntilGone ||
        options.expectedSignedSha256)
        return "--events, --until-gone, --then-until-gone and --firmware-signed-sha256 are for "
               "one port, not for "
               "--station";
    if (!options.simulatorArguments.empty())
        return "--sim- options cannot be used with --station";
    if (options.onceWaitSeconds && !options.once)
        return "--once-wait needs --once";
    if (options.simulate && options.simulateCount == 0)
        return "--simulate needs a count with --station, e.g. --simulate 4";
    if (options.simulateCount > highestSimulateCount)
        return "--simulate takes 1 to " + std::to_string(highestSimulateCount) + " devices";
    if (options.simulateCount > 0 && !options.stationPorts.empty())
        return "--simulate and --port cannot be used together";
    // Each port is compared with those before it, so the message names a port at its second
    // mention.
    for (std::size_t i = 0; i < options.stationPorts.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (options.stationPorts[i] == options.stationPorts[j])
                return "port COM" + std::to_string(options.stationPorts[i]) + " is named twice";
        }
    }
    // Rewritten last: the terminal view survives in stationHeadless, comNumber is cleared because
    // the ports live in stationPorts, and later checks see ProgramMode::station.
    options.stationHeadless = options.mode == ProgramMode::headless;
    options.mode = ProgramMode::station;
    options.comNumber.reset();
    return std::nullopt;
}

} // namespace

ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    // The windowed program keeps its own arguments ("\\P"); other modes take none.
    std::vector<std::string> looseArguments;
    // Files named alone that are not packages: never ignored.
    std::vector<std::string> looseFiles;
    // modeGiven tells the default windowed mode from one asked for, so setMode accepts the same
    // mode twice but refuses a second, different one.
    bool modeGiven = false;
    bool stationAsked = false;
    auto setMode = [&](ProgramMode mode) {
        if (modeGiven && options.mode != mode)
            return false;
        options.mode = mode;
        modeGiven = true;
        return true;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The value of an option that takes one, as "--name VALUE" or "--name=VALUE".
        const auto valueOf = [&](std::string_view name) -> std::optional<std::string> {
            // The spaced form consumes the next argument by advancing the loop index; a bare name
            // with nothing after it yields no value.
            if (argument == name && i + 1 < arguments.size())
                return arguments[++i];
            // The '=' must follow the name directly and carry at least one character, so
            // "--results=" yields nothing.
            if (argument.size() > name.size() + 1 && argument.starts_with(name) &&
                argument[name.size()] == '=')
                return argument.substr(name.size() + 1);
            return std::nullopt;
        };
        // Matching stops at the name's end or an '=', so "--results-export" is not taken for
        // "--results".
        const auto named = [&](std::string_view name) {
            return argument == name ||
                   (argument.starts_with(name) && argument.size() > name.size() &&
                    argument[name.size()] == '=');
        };
        if (argument == "--headless") {
            if (!setMode(ProgramMode::headless))
                return refuse("--headless cannot be combined with " + argument);
        } else if (argument == "--list-ports") {
            if (!setMode(ProgramMode::listPorts))
                return refuse("--list-ports cannot be combined with other modes");
        } else if (argument == "--version") {
            if (!setMode(ProgramMode::version))
                return refuse("--version cannot be combined with other modes");
        } else if (argument == "--help" || argument == "-h") {
            if (!setMode(ProgramMode::help))
                return refuse("--help cannot be combined with other modes");
        } else if (argument == "--port" || argument.starts_with("--port=")) {
            std::string value;
            if (argument == "--port") {
                if (i + 1 >= arguments.size())
                    return refuse("--port needs a port name such as COM5");
                value = arguments[++i];
            } else {
                value = argument.substr(7);
            }
            options.comNumber = parseComName(value);
            if (!options.comNumber)
                return refuse("bad port name '" + value + "': use COM1 to COM257");
            // Each --port sets the headless port (the last one wins) and is appended to the
            // station's ports in order.
            options.stationPorts.push_back(*options.comNumber);
        } else if (argument == "--simulate") {
            options.simulate = true;
            // The count is optional: the next argument is consumed only when it looks like a
            // count, so "--simulate --headless" leaves the flag set and the count at 0.
            if (i + 1 < arguments.size() && isCount(arguments[i + 1])) {
                options.simulateCount = std::stoi(arguments[++i]);
                // An explicit 0 is refused here; when no count is given, stationRefusal asks for
                // one if --station is present.
                if (options.simulateCount == 0)
                    return refuse("--simulate needs at least one device");
            }
        } else if (argument == "--station") {
            stationAsked = true;
        } else if (argument == "--once") {
            options.once = true;
        } else if (argument == "--once-wait") {
            if (i + 1 >= arguments.size() || !isSeconds(arguments[i + 1]))
                return refuse("--once-wait needs a number of seconds, 1 to 86400");
            options.onceWaitSeconds = std::stoi(arguments[++i]);
        } else if (argument == "--log" || argument.starts_with("--log=")) {
            if (argument == "--log" && i + 1 >= arguments.size())
                return refuse("--log needs a file name");
            // substr(6) drops "--log="; an empty name is refused in either form.
            options.logFile = argument == "--log" ? arguments[++i] : argument.substr(6);
            if (options.logFile->empty())
                return refuse("--log needs a file name");
        } else if (named("--results") || named("--results-export") || named("--results-report") ||
                   named("--station-name") || named("--output") || named("--time-zone")) {
            // The name is the argument up to its first '=', so valueOf receives the bare option
            // name in both forms.
            const std::string name = argument.substr(0, argument.find('='));
            const auto value = valueOf(name);
            if (!value || value->empty())
                return refuse(name + " needs a value");
            if (name == "--results") {
                options.results = value;
            } else if (name == "--station-name") {
                options.stationName = value;
            } else if (name == "--output") {
                options.reportOutput = value;
            } else if (name == "--time-zone") {
                options.timeZone = value;
            } else {
                const bool report = name == "--results-report";
                // Naming the same kind twice is accepted, and the later address wins; mixing
                // export and report is refused by setMode.
                if (!setMode(report ? ProgramMode::resultsReport : ProgramMode::resultsExport))
                    return refuse(name + " cannot be combined with other modes");
                options.exportAddress = *value;
            }
        } else if (named("--since") || named("--until")) {
            const std::string name = argument.substr(0, argument.find('='));
            const auto value = valueOf(name);
            const auto time = value ? parseIsoTime(*value) : std::nullopt;
            if (!time)
                return refuse(name +
                              " needs a UTC time such as 2026-12-16 or 2026-12-16T07:00:00Z");
            (name == "--since" ? options.exportQuery.since : options.exportQuery.until) = time;
            (name == "--since" ? options.sinceIsDate : options.untilIsDate) = value->size() == 10;
        } else if (argument == "--failed") {
            options.exportQuery.failedOnly = true;
        } else if (named("--firmware") || named("--firmware-info")) {
            const std::string name = argument.substr(0, argument.find('='));
            const auto value = valueOf(name);
            if (!value || value->empty())
                return refuse(name + " needs a firmware package file");
            // A package named by --firmware, by --firmware-info or alone all count toward the
            // limit of one.
            if (options.firmwareFile)
                return refuse("one firmware package at a time");
            options.firmwareFile = value;
            if (name == "--firmware-info" && !setMode(ProgramMode::firmwareInfo))
                return refuse("--firmware-info cannot be combined with other modes");
        } else if (named(expectedPackageOption)) {
            const auto value = valueOf(expectedPackageOption);
            if (!value || !isSignedSha256Text(*value))
                return refuse(std::string(expectedPackageOption) +
                              " needs 64 lowercase hexadecimal digits");
            options.expectedSignedSha256 = value;
        } else if (takeWorkerFlag(argument, options)) {
            continue;
        } else if (argument == "-v" || argument == "--verbose") {
            options.verbose = true;
        } else if (argument.starts_with(simPrefix) && argument.size() > simPrefix.size()) {
            options.simulatorArguments.push_back("--" + argument.substr(simPrefix.size()));
        } else if (isOurOption(argument)) {
            return refuse("unknown option '" + argument + "'");
        } else if (package::isPackageFileName(argument) || package::beginsAsPackage(argument)) {
            // A file manager opens a package by naming it alone; the desktop knows one by
            // its content too, whatever its name.
            if (options.firmwareFile)
                return refuse("one firmware package at a time");
            options.firmwareFile = argument;
        } else if (package::isExistingFile(argument)) {
            looseFiles.push_back(argument);
        } else {
            // Anything else, such as the windowed program's "\P", is kept here and refused later
            // outside windowed mode.
            looseArguments.push_back(argument);
        }
    }

    // resultsRefusal runs first and sees the mode as chosen; stationRefusal may then rewrite it to
    // station.
    if (auto why = resultsRefusal(options, stationAsked))
        return refuse(*why);
    if (auto why = stationRefusal(options, stationAsked))
        return refuse(*why);
    if (!looseFiles.empty()) {
        // The window opens it as it would a package, and its refusal box names it.
        if (options.mode != ProgramMode::windowed || stationAsked || options.firmwareFile ||
            looseFiles.size() > 1)
            return refuse(escapedControls(looseFiles.front()) +
                          ": not a Kestrovan firmware package, nor an option");
        options.firmwareFile = looseFiles.front();
    }
    if (options.mode != ProgramMode::windowed && !looseArguments.empty())
        return refuse("unexpected argument '" + looseArguments.front() + "'");
    // A package is accepted by the window, headless runs, the station and --firmware-info;
    // listing, export, report, version and help refuse it.
    if (options.firmwareFile && options.mode != ProgramMode::windowed &&
        options.mode != ProgramMode::headless && options.mode != ProgramMode::station &&
        options.mode != ProgramMode::firmwareInfo)
        return refuse("a firmware package needs the window, --headless or --station");
    // Station mode skips the single-port checks below; stationRefusal has already settled --port,
    // --simulate and --sim- for it.
    if (options.mode == ProgramMode::station)
        return {options, {}};
    const bool headless = options.mode == ProgramMode::headless;
    if (!headless && (options.comNumber || options.simulate || !options.simulatorArguments.empty()))
        return refuse("--port, --simulate and --sim- options need --headless");
    if (options.simulate && options.comNumber)
        return refuse("--simulate and --port cannot be used together");
    if (!options.simulate && !options.simulatorArguments.empty())
        return refuse("--sim- options need --simulate");
    return {options, {}};
}

// The table is static, so the returned span stays valid for the whole run; its order is the order
// --help prints.
std::span<const OptionHelp> programOptionHelp() {
    static constexpr OptionHelp table[] = {
        {"\\P", "", "(first argument) hold UDP port 3004 open while running"},
        {"--headless", "", "update the device without a window: search, then program"},
        {"--port", "COMn",
         "with --headless: the port to use (COM1 to COM257);\ndefault: the port saved by the "
         "window"},
        {"--simulate", "",
         "with --headless: update a simulated device instead;\nwith --station, --simulate N: N "
         "simulated devices\non their own ports"},
        {"--sim-OPTION[=VALUE]", "",
         "with --simulate: an option of kestrovan-devsim\n(see kestrovan-devsim --help), e.g. "
         "--sim-device=0xC7"},
        {"--events", "",
         "with --headless: the run as JSON Lines on standard output\n(the README describes every "
         "event)"},
        {"--verbose", "",
         "with --headless: also say when the system could not be\nheld against shutdown and "
         "sleep while writing (-v)"},
        {"--station", "",
         "program many devices at once, one worker per port:\nevery --port named, else every port "
         "--list-ports shows\n(ports that appear later join); with --headless a\nterminal view "
         "instead of the station window"},
        {"--once", "", "with --station: one device per port, then exit"},
        {"--once-wait", "SECONDS",
         "with --once: how long a port waits for its device\nbefore it ends as \"no device\" "
         "(default 600)"},
        {"--log", "FILE",
         "with --station: append the records to FILE "
         "(default\n$XDG_STATE_HOME/kestrovan/station-YYYY-MM-DD.csv)"},
        {"--results", "URL",
         "with --station: where the records go: csv:DIR (daily\nCSV files, the default), "
         "sqlite:PATH, or\npostgresql://... (a password only from ~/.pgpass)"},
        {"--station-name", "NAME",
         "with --station: the name on every record (default: the\nhost name); with "
         "--results-export or --results-report:\nits records only"},
        {"--results-export", "URL",
         "write the records of a result store (csv:, sqlite:,\npostgresql://) as CSV on standard "
         "output and exit"},
        {"--results-report", "URL",
         "write a yield report of a result store as one HTML\npage (charts and tables) and exit"},
        {"--output", "FILE",
         "with --results-report: write the page to FILE\n(default: standard output)"},
        {"--since", "TIME",
         "with --results-export or --results-report: records\nfrom TIME on (UTC, 2026-12-16 or "
         "2026-12-16T07:00:00Z)"},
        {"--until", "TIME", "with --results-export or --results-report: records\nbefore TIME"},
        {"--time-zone", "NAME",
         "with --results-report: the zone of its days and of\n--since and --until dates "
         "(Europe/Rome, UTC; default:\nthe machine's local time)"},
        {"--failed", "", "with --results-export: failed records only"},
        {"--firmware", "FILE",
         "program the images of a signed firmware package (.kvfw)\ninstead of the build's own; "
         "with the window, --headless\nor --station (FILE.kvfw alone opens the window with it)"},
        {"--firmware-info", "FILE",
         "describe a firmware package: name, release, signer, whether\nthis build trusts it, and "
         "each image; then exit"},
        {"--list-ports", "",
         "list the serial ports of this machine, with the reason\nfor each one this user cannot "
         "open, and exit"},
        {"--version", "", "print the updater's title and exit"},
        {"--help", "", "print this help and exit"},
    };
    return table;
}

std::string usageText() {
    // Help text starts at this column; an option and argument that are too long push it right by a
    // single space.
    constexpr std::size_t helpColumn = 23;
    std::string text =
        "Usage: kestrovan [OPTION]...\n"
        "Updates the firmware of a device whose bootloader listens on a serial port.\n"
        "\n"
        "Without options the updater opens its window.\n";
    for (const auto& row : programOptionHelp()) {
        std::string head = "  " + std::string(row.option);
        if (!row.argument.empty())
            head += " " + std::string(row.argument);
        // "  --port COMn" (13 characters) is padded to 23; a head already 23 or longer gets one
        // space.
        head.resize(std::max(head.size() + 1, helpColumn), ' ');
        std::string help(row.help);
        // Each continuation line is indented by the column width so it lines up under the first;
        // the search resumes just after the newline it found.
        for (std::size_t line = help.find('\n'); line != std::string::npos;
             line = help.find('\n', line + 1))
            help.insert(line + 1, helpColumn, ' ');
        text += head + help + "\n";
    }
    text += "\n"
            "Exit status of --headless: 0 programmed successfully, 1 the update failed,\n"
            "2 bad usage. Of --station --once: 0 every port ended in success, 1 otherwise.\n";
    return text;
}

} // namespace kv
