#pragma once
// What the station hands each of its workers, in one place: the arguments the station
// starts a worker with, and the worker's reading of them. The worker is its own program
// (kestrovan-worker, beside the station's program), and kestrovan itself takes the same
// arguments as a headless run with events.
#include "app/program_options.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The worker program's file name, without the ".exe" Windows adds.
inline constexpr std::string_view workerProgramName = "kestrovan-worker";

enum class WorkerTask {
    // Search, program, verdict.
    update,
    // As update, then watch the device that answered until it has left.
    updateThenWatch,
    // Watch the port until its device has left, programming nothing.
    watch
};

// The option that names the SHA-256 of the signed part of the package the station
// checked, which its worker must find in the file it is given before it touches a port.
inline constexpr const char* expectedPackageOption = "--firmware-signed-sha256";

// Whether text is such a digest: 64 lowercase hexadecimal digits.
bool isSignedSha256Text(std::string_view text);

// The argument vector (program first) of a worker on COM<comNumber>; an update programs
// the firmware package given (which must have the signed part's SHA-256 signedSha256
// when one is given), or the build's own firmware.
std::vector<std::string> workerArguments(const std::string& program, int comNumber, WorkerTask task,
                                         const std::optional<std::string>& firmwareFile,
                                         const std::optional<std::string>& signedSha256 = {});

// Takes argument when it is one of the worker's flags (--events, --until-gone,
// --then-until-gone) into options; false for any other argument. Shared with kestrovan's
// own command line, which takes the worker's arguments too.
bool takeWorkerFlag(const std::string& argument, ProgramOptions& options);

// The worker's own reading of the arguments after its program name: a headless run with
// events on one port, nothing else. A refusal carries the reason.
ParsedOptions parseWorkerArguments(const std::vector<std::string>& arguments);

} // namespace kv
