#include "platform/scratch_file.h"

#include <atomic>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

namespace kv::platform {

ScratchFile openScratchFile() {
    wchar_t folder[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, folder) == 0)
        return {};
    static std::atomic<unsigned> made{0};
    const std::wstring stem = std::wstring(folder) + L"kestrovan-scratch-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-";
    // A power loss leaves a scratch file behind, whose name a later process of the same
    // id would meet again: the next number is taken then.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring path = stem + std::to_wstring(made++);
        // The system removes the file when its last handle goes, which a killed
        // process's handles do too; no sharing, so nobody else opens it meanwhile.
        const HANDLE handle =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return {};
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            return {};
        }
        std::FILE* file = _fdopen(fd, "w+b");
        if (!file)
            _close(fd);
        return ScratchFile(file);
    }
    return {};
}

} // namespace kv::platform
