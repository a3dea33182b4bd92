#pragma once
// The command line of kestrovan-devsim: every SimConfig setting as an option.
#include "sim/sim_config.h"

#include <string>
#include <vector>

namespace kv::sim {

struct DevsimOptions {
    SimConfig config;
    int comNumber = 0; // 0: the first COM number from 200 up with no port map entry
    std::string dumpPath;
    // Make the pseudo-terminal the controlling terminal of a session of the simulator's
    // own (see sim/controlling_terminal.h).
    bool ownTerminal = false;
};

enum class ParseStatus { Ok, Help, Error };

// Options as given after the program name, applied over what options holds (the tool
// starts from DevsimOptions{}; kestrovan --simulate from a device its image suits). On
// Error, error names the offending option.
ParseStatus parseDevsimOptions(const std::vector<std::string>& args, DevsimOptions& options,
                               std::string& error);

// One option as --help, the manual page and the shell completion show it: the option as
// typed, its argument (empty for a flag) and what it does with its default.
struct DevsimOptionHelp {
    std::string option;
    std::string argument;
    std::string help;
};

// Every option, --help last, in the order --help lists them.
std::vector<DevsimOptionHelp> devsimOptionHelp();

// The --help text: every option with its default.
std::string devsimUsage();

// The first n >= from for which mapDir holds no COM<n> entry.
int firstFreeComNumber(const std::string& mapDir, int from = 200);

} // namespace kv::sim
