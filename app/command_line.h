#pragma once
// The program's arguments, kept once at start so later steps (the network listener)
// can read them as the platform's argument vector. UTF-8 on every system.
#include <string>
#include <vector>

namespace kv {

void setCommandLine(int argc, char** argv);
const std::vector<std::string>& commandLineArguments();

} // namespace kv
