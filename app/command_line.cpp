/*
 * Keeps the platform's argument list, minus its first entry, in a file-level vector that
 * commandLineArguments returns; it is empty until setCommandLine runs.
 */
#include "app/command_line.h"

#include "platform/file_path.h"

namespace kv {
namespace {
std::vector<std::string> arguments;
}

void setCommandLine(int argc, char** argv) {
    arguments = platform::programArguments(argc, argv);
    if (!arguments.empty())
        arguments.erase(arguments.begin());
}

const std::vector<std::string>& commandLineArguments() {
    return arguments;
}

} // namespace kv
