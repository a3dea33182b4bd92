#include "platform/temp_dir.h"

#include "platform/win/wide_text.h"

#include <cstdlib>
#include <windows.h>

namespace kv::platform {

// The user's temporary folder is already private; the new folder inherits its access.
std::optional<std::string> makePrivateTempDir(const std::string& namePrefix) {
    wchar_t base[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, base) == 0)
        return std::nullopt;
    const std::wstring stem =
        base + wideOf(namePrefix) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::wstring path = stem + std::to_wstring(GetTickCount() + attempt);
        if (CreateDirectoryW(path.c_str(), nullptr))
            return utf8Of(path);
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return std::nullopt;
    }
    return std::nullopt;
}

// Through the C runtime, which keeps its own copy of the environment for getenv and
// passes the change on to the system's.
bool setEnvironmentVariable(const std::string& name, const std::string& value) {
    return _wputenv_s(wideOf(name).c_str(), wideOf(value).c_str()) == 0;
}

} // namespace kv::platform
