#pragma once
// What the packer reports: an error stops the build, a warning is only shown. Both name
// the file and, where there is one, the line, in the form compilers use so that IDEs
// can jump to it.
#include <string>

namespace kv::pack {

struct Diagnostic {
    std::string file;
    int line = 0; // 0: the file as a whole
    std::string message;
};

// "file:line: <severity>: message" (or "file: <severity>: message" without a line).
std::string formatDiagnostic(const Diagnostic& diagnostic, const char* severity);

} // namespace kv::pack
