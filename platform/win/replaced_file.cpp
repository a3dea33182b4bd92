#include "platform/replaced_file.h"

#include "platform/station_identity.h"
#include "platform/win/system_error.h"
#include "platform/win/wide_text.h"

#include <algorithm>
#include <windows.h>

namespace kv::platform {
namespace {

bool writeFailed(std::string& why, const std::string& what, DWORD error) {
    why = what + ": " + systemMessageOf(error);
    return false;
}

} // namespace

bool replaceFile(const std::string& path, std::string_view contents, std::string& why) {
    const std::string temporary = path + "." + newUniqueId() + ".part";
    const std::wstring wideTemporary = wideOf(temporary);
    // CREATE_NEW fails on any name that exists, a link included; a reparse point is
    // opened as itself, never followed.
    const HANDLE file = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return writeFailed(why, "cannot create " + temporary, GetLastError());
    bool written = true;
    DWORD error = ERROR_SUCCESS;
    std::string_view rest = contents;
    while (written && !rest.empty()) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 20));
        if (!WriteFile(file, rest.data(), chunk, &wrote, nullptr) || wrote == 0) {
            written = false;
            error = GetLastError();
        }
        rest.remove_prefix(wrote);
    }
    if (written && !FlushFileBuffers(file)) {
        written = false;
        error = GetLastError();
    }
    CloseHandle(file);
    std::string what = "cannot write " + temporary;
    // The new file takes the place and the permissions' inheritance of its folder; the
    // write-through flag puts the rename on the disk before it returns.
    if (written && !MoveFileExW(wideTemporary.c_str(), wideOf(path).c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = false;
        error = GetLastError();
        what = "cannot replace " + path;
    }
    if (written)
        return true;
    DeleteFileW(wideTemporary.c_str());
    return writeFailed(why, what, error);
}

} // namespace kv::platform
