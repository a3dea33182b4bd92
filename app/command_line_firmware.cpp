// Apart from the rest of app/firmware_choice.h: the windows read the whole command line,
// which the station's worker program, linking the rest, never parses.
#include "app/command_line.h"
#include "app/firmware_choice.h"
#include "app/program_options.h"

namespace kv {

std::optional<std::string> commandLineFirmwareFile() {
    const ParsedOptions parsed = parseProgramOptions(commandLineArguments());
    return parsed.options ? parsed.options->firmwareFile : std::nullopt;
}

} // namespace kv
