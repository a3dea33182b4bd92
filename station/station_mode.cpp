#include "station/station_mode.h"

#include "app/command_line.h"
#include "app/program_options.h"
#include "platform/display.h"
#include "station/station_run.h"

namespace kv {

std::optional<int> runStationMode(bool stationWindow, const std::string& title) {
    const auto parsed = parseProgramOptions(commandLineArguments());
    if (!parsed.options || parsed.options->mode != ProgramMode::station)
        return std::nullopt;
    // With a screen the station shows its window, started like the other windows.
    if (!stationWindow || parsed.options->stationHeadless ||
        platform::displayKind() != platform::DisplayKind::screen)
        return runStationInTerminal(*parsed.options, title);
    return std::nullopt;
}

} // namespace kv
