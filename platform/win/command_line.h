#pragma once
// An argument list as the one command line CreateProcess takes, quoted so that the
// child's C runtime (and CommandLineToArgvW) splits it back into the same arguments.
#include <string>
#include <vector>

namespace kv::platform {

std::wstring commandLineOf(const std::vector<std::string>& arguments);

} // namespace kv::platform
