/*
 * Builds the compiler-style diagnostic text, leaving out the line part when the line is zero or
 * negative.
 */
#include "tools/pack_diagnostic.h"

namespace kv::pack {

std::string formatDiagnostic(const Diagnostic& diagnostic, const char* severity) {
    std::string text = diagnostic.file;
    if (diagnostic.line > 0)
        text += ":" + std::to_string(diagnostic.line);
    return text + ": " + severity + ": " + diagnostic.message;
}

} // namespace kv::pack
