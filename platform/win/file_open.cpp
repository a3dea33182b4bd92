/*
 * Opens files and reads the command line through the wide-character APIs, so UTF-8 paths and
 * arguments arrive intact whatever the ANSI code page is.
 */
#include "platform/file_path.h"

#include "platform/win/wide_text.h"

#include <windows.h>

#include <shellapi.h>

namespace kv::platform {

std::FILE* openFile(const std::string& utf8Path, const char* mode) {
    return _wfopen(wideOf(utf8Path).c_str(), wideOf(mode).c_str());
}

// The given argc and argv are ignored; the arguments are parsed again from GetCommandLineW, and a
// failed parse gives an empty list.
std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (!wide)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(utf8Of(wide[i]));
    LocalFree(wide);
    return arguments;
}

} // namespace kv::platform
