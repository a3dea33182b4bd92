#include "platform/durable_append.h"

#include "platform/win/system_error.h"
#include "platform/win/wide_text.h"

#include <windows.h>

namespace kv::platform {
namespace {

AppendResult failure(DWORD error) {
    return {false, systemMessageOf(error)};
}

bool writeAll(HANDLE file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, part, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}

// The lock over the whole file that appenders in other processes wait for.
class WholeFileLock {
  public:
    explicit WholeFileLock(HANDLE file) : file_(file) {
        locked_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &place_);
    }
    ~WholeFileLock() {
        if (locked_)
            UnlockFileEx(file_, 0, MAXDWORD, MAXDWORD, &place_);
    }
    WholeFileLock(const WholeFileLock&) = delete;
    WholeFileLock& operator=(const WholeFileLock&) = delete;
    bool locked() const { return locked_; }

  private:
    HANDLE file_;
    OVERLAPPED place_{};
    bool locked_ = false;
};

AppendResult appendLocked(HANDLE file, std::string_view header, std::string_view record) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return failure(GetLastError());
    std::string bytes;
    if (size.QuadPart == 0)
        bytes = header;
    bytes += record;
    const LARGE_INTEGER zero{};
    if (SetFilePointerEx(file, zero, nullptr, FILE_END) && writeAll(file, bytes) &&
        FlushFileBuffers(file))
        return {true, {}};
    const DWORD error = GetLastError();
    // A disk that filled up mid-record must not leave half a record behind.
    if (SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file))
        FlushFileBuffers(file);
    return failure(error);
}

} // namespace

// Access comes from the folder here: the user's local application data folder, where
// Kestrovan keeps its own files, admits its owner only and its files inherit that.
AppendResult appendDurably(const std::string& path, std::string_view header,
                           std::string_view record, FileAccess) {
    const HANDLE file = CreateFileW(wideOf(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failure(GetLastError());
    AppendResult result;
    {
        const WholeFileLock lock(file);
        result = lock.locked() ? appendLocked(file, header, record) : failure(GetLastError());
    }
    if (!CloseHandle(file) && result.ok)
        result = failure(GetLastError());
    return result;
}

} // namespace kv::platform
