#include "app/program_options.h"

#include <algorithm>
#include <cctype>

namespace kv {
namespace {

constexpr int highestComNumber = 257;
constexpr std::string_view simPrefix = "--sim-";

ParsedOptions refuse(std::string why) { return {std::nullopt, std::move(why)}; }

bool isOurOption(const std::string& argument) { return argument.starts_with("--"); }

} // namespace

std::optional<int> parseComName(const std::string& text) {
    if (text.size() < 4 || text.size() > 6)
        return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != "COM"[i])
            return std::nullopt;
    }
    const std::string digits = text.substr(3);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0')
        return std::nullopt;
    const int number = std::stoi(digits);
    if (number < 1 || number > highestComNumber)
        return std::nullopt;
    return number;
}

ParsedOptions parseProgramOptions(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    // The windowed program keeps its own arguments ("\\P"); other modes take none.
    std::vector<std::string> looseArguments;
    bool modeGiven = false;
    auto setMode = [&](ProgramMode mode) {
        if (modeGiven && options.mode != mode)
            return false;
        options.mode = mode;
        modeGiven = true;
        return true;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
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
        } else if (argument == "--simulate") {
            options.simulate = true;
        } else if (argument.starts_with(simPrefix) && argument.size() > simPrefix.size()) {
            options.simulatorArguments.push_back("--" + argument.substr(simPrefix.size()));
        } else if (isOurOption(argument)) {
            return refuse("unknown option '" + argument + "'");
        } else {
            looseArguments.push_back(argument);
        }
    }

    if (options.mode != ProgramMode::windowed && !looseArguments.empty())
        return refuse("unexpected argument '" + looseArguments.front() + "'");
    const bool headless = options.mode == ProgramMode::headless;
    if (!headless && (options.comNumber || options.simulate || !options.simulatorArguments.empty()))
        return refuse("--port, --simulate and --sim- options need --headless");
    if (options.simulate && options.comNumber)
        return refuse("--simulate and --port cannot be used together");
    if (!options.simulate && !options.simulatorArguments.empty())
        return refuse("--sim- options need --simulate");
    return {options, {}};
}

std::span<const OptionHelp> programOptionHelp() {
    static constexpr OptionHelp table[] = {
        {"\\P", "", "(first argument) hold UDP port 3004 open while running"},
        {"--headless", "", "update the device without a window: search, then program"},
        {"--port", "COMn",
         "with --headless: the port to use (COM1 to COM257);\ndefault: the port saved by the window"},
        {"--simulate", "", "with --headless: update a simulated device instead"},
        {"--sim-OPTION[=VALUE]", "",
         "with --simulate: an option of kestrovan-devsim\n(see kestrovan-devsim --help), e.g. --sim-device=0xC7"},
        {"--list-ports", "",
         "list the serial ports of this machine, with the reason\nfor each one this user cannot open, and exit"},
        {"--version", "", "print the updater's title and exit"},
        {"--help", "", "print this help and exit"},
    };
    return table;
}

std::string usageText() {
    constexpr std::size_t helpColumn = 23;
    std::string text = "Usage: kestrovan [OPTION]...\n"
                       "Updates the firmware of a device whose bootloader listens on a serial port.\n"
                       "\n"
                       "Without options the updater opens its window.\n";
    for (const auto& row : programOptionHelp()) {
        std::string head = "  " + std::string(row.option);
        if (!row.argument.empty())
            head += " " + std::string(row.argument);
        head.resize(std::max(head.size() + 1, helpColumn), ' ');
        std::string help(row.help);
        for (std::size_t line = help.find('\n'); line != std::string::npos; line = help.find('\n', line + 1))
            help.insert(line + 1, helpColumn, ' ');
        text += head + help + "\n";
    }
    text += "\n"
            "Exit status of --headless: 0 programmed successfully, 1 the update failed,\n"
            "2 bad usage.\n";
    return text;
}

} // namespace kv
