#pragma once
// Bash completion scripts made from the option tables: option names, "COMn" names of the
// ports `--list-ports` prints for an option that takes a port, file names for a FILE.
#include "packaging/option_docs.h"

#include <string>
#include <vector>

namespace kv::packaging {

// The script for kestrovan: its own options and, behind the simulator prefix, those of
// the simulated device (taken in the form "--sim-NAME=VALUE").
std::string kestrovanCompletion(const std::vector<OptionDoc>& options,
                                const std::vector<OptionDoc>& simulatorOptions);

// The script for kestrovan-devsim.
std::string devsimCompletion(const std::vector<OptionDoc>& options);

} // namespace kv::packaging
