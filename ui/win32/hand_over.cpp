#include "ui/win32/hand_over.h"

namespace kv::ui::win32 {
namespace {

constexpr wchar_t takesFilesProperty[] = L"Kestrovan.TakesHandedFiles";
// Tells this hand-over from any other program's WM_COPYDATA.
constexpr ULONG_PTR handOverTag = 0x4B564657; // "KVFW"
// A path longer than any file system takes is no path.
constexpr DWORD longestPath = 32768;
// A window that hangs must not hold the second start.
constexpr UINT handOverDeadlineMs = 5000;

BOOL CALLBACK findTaker(HWND window, LPARAM found) {
    if (!GetPropW(window, takesFilesProperty))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

} // namespace

void takeHandedFiles(HWND window) {
    SetPropW(window, takesFilesProperty, reinterpret_cast<HANDLE>(1));
}

std::optional<std::string> handedFileOf(LPARAM copyData) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(copyData);
    if (!data || data->dwData != handOverTag || data->cbData == 0 || data->cbData > longestPath ||
        !data->lpData)
        return std::nullopt;
    std::string path(static_cast<const char*>(data->lpData), data->cbData);
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

bool handOverToRunningWindow(const std::string& path) {
    HWND taker = nullptr;
    EnumWindows(&findTaker, reinterpret_cast<LPARAM>(&taker));
    if (!taker)
        return false;
    // The start the user just made may give the front to the window it hands over to.
    DWORD process = 0;
    GetWindowThreadProcessId(taker, &process);
    AllowSetForegroundWindow(process);
    COPYDATASTRUCT data{handOverTag, static_cast<DWORD>(path.size()),
                        const_cast<char*>(path.data())};
    DWORD_PTR taken = FALSE;
    return SendMessageTimeoutW(taker, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                               SMTO_ABORTIFHUNG, handOverDeadlineMs, &taken) != 0 &&
           taken == TRUE;
}

} // namespace kv::ui::win32
