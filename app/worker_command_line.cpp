/*
 * Builds the argument vector the station starts a worker with, and reads that vector back in the
 * worker. workerArguments always begins with --headless, --port COMn and --events, then adds the
 * task's flag and the firmware options. parseWorkerArguments accepts these in any order and takes
 * each valued option at most once. It refuses combinations a worker cannot run, so anything
 * workerArguments builds parses back to the same options.
 */
#include "app/worker_command_line.h"

namespace kv {

bool isSignedSha256Text(std::string_view text) {
    // Uppercase digits fail, so a digest must be given in lowercase, as sha256Hex produces it.
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::vector<std::string> workerArguments(const std::string& program, int comNumber, WorkerTask task,
                                         const std::optional<std::string>& firmwareFile,
                                         const std::optional<std::string>& signedSha256) {
    std::vector<std::string> arguments = {program, "--headless", "--port",
                                          "COM" + std::to_string(comNumber), "--events"};
    switch (task) {
    case WorkerTask::watch:
        arguments.push_back("--until-gone");
        // A watch returns before the firmware options are added, since the parser refuses
        // --until-gone together with --firmware.
        return arguments;
    case WorkerTask::updateThenWatch:
        arguments.push_back("--then-until-gone");
        break;
    case WorkerTask::update:
        break;
    }
    if (firmwareFile)
        arguments.insert(arguments.end(), {"--firmware", *firmwareFile});
    // The digest is added only with a firmware file, since the parser refuses it without
    // --firmware.
    if (firmwareFile && signedSha256)
        arguments.insert(arguments.end(), {expectedPackageOption, *signedSha256});
    return arguments;
}

bool takeWorkerFlag(const std::string& argument, ProgramOptions& options) {
    if (argument == "--events")
        options.events = true;
    else if (argument == "--until-gone")
        options.untilGone = true;
    else if (argument == "--then-until-gone")
        options.thenUntilGone = true;
    else
        return false;
    return true;
}

ParsedOptions parseWorkerArguments(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    options.mode = ProgramMode::headless;
    bool headless = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A valued option at the end of the list, or given a second time, fails its branch and
        // falls through to the unexpected-argument refusal.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--headless") {
            headless = true;
        } else if (takeWorkerFlag(argument, options)) {
            continue;
        } else if (argument == "--port" && hasValue && !options.comNumber) {
            options.comNumber = parseComName(arguments[++i]);
            if (!options.comNumber)
                return {std::nullopt, "bad port name '" + arguments[i] + "': use COM1 to COM" +
                                          std::to_string(highestComNumber)};
        } else if (argument == "--firmware" && hasValue && !options.firmwareFile &&
                   !arguments[i + 1].empty()) {
            options.firmwareFile = arguments[++i];
        } else if (argument == expectedPackageOption && hasValue && !options.expectedSignedSha256 &&
                   isSignedSha256Text(arguments[i + 1])) {
            options.expectedSignedSha256 = arguments[++i];
        } else {
            return {std::nullopt, "unexpected argument '" + argument + "'"};
        }
    }
    if (!headless || !options.events || !options.comNumber)
        return {std::nullopt, "a worker needs --headless, --port COMn and --events"};
    // --until-gone programs nothing, so it cannot be combined with a firmware file or with
    // --then-until-gone.
    if (options.untilGone && (options.thenUntilGone || options.firmwareFile))
        return {std::nullopt, "--until-gone programs nothing"};
    if (options.expectedSignedSha256 && !options.firmwareFile)
        return {std::nullopt, std::string(expectedPackageOption) + " needs --firmware"};
    return {options, {}};
}

} // namespace kv
