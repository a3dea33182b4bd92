#pragma once
// The option tables of kestrovan and kestrovan-devsim in one shape, for the files made
// from them at build time: manual pages and shell completion.
#include <string>
#include <vector>

namespace kv::packaging {

struct OptionDoc {
    std::string option;   // "--port"
    std::string argument; // "COMn"; empty for a flag
    std::string help;     // lines separated by '\n'
};

// The rows kestrovan --help prints.
std::vector<OptionDoc> kestrovanOptionDocs();
// The rows kestrovan-devsim --help prints.
std::vector<OptionDoc> devsimOptionDocs();

// kestrovan passes "--sim-NAME[=VALUE]" on to its simulated device as "--NAME[=VALUE]".
inline constexpr const char* simulatorOptionPrefix = "--sim-";

} // namespace kv::packaging
