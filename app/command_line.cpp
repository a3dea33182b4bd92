#include "app/command_line.h"

namespace kv {
namespace {
std::vector<std::string> arguments;
}

void setCommandLine(int argc, char** argv) {
    arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

const std::vector<std::string>& commandLineArguments() { return arguments; }

} // namespace kv
