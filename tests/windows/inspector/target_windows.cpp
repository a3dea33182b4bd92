/*
 * Finds windows by the image name of the process that owns them and reads their class and text. A
 * Toolhelp snapshot gives the ids of the matching processes, EnumWindows keeps the top-level
 * windows owned by those ids, and EnumChildWindows lists a window's controls. ask wraps
 * SendMessageTimeoutW so each read from another process's window is bounded in time, and utf8Of
 * turns the wide texts into UTF-8 for JSON.
 */
#include "tests/windows/inspector/target_windows.h"

#include <algorithm>
#include <cwctype>
#include <tlhelp32.h>

namespace kv::inspector {
namespace {

// Lowers character by character with towlower, so names compare without regard to case.
std::wstring lowered(std::wstring text) {
    std::ranges::transform(text, text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

std::vector<DWORD> processesNamed(const std::wstring& processName) {
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    const std::wstring wanted = lowered(processName);
    // Several processes may share the name, and each of their ids is kept.
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (lowered(entry.szExeFile) == wanted)
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

struct Search {
    std::vector<DWORD> processes;
    std::vector<HWND> windows;
};

// Always answers TRUE so the enumeration visits every top-level window.
BOOL CALLBACK collectTopLevel(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (std::ranges::find(search.processes, process) != search.processes.end())
        search.windows.push_back(window);
    return TRUE;
}

BOOL CALLBACK collectChild(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

} // namespace

std::vector<HWND> topLevelWindowsOf(const std::wstring& processName) {
    Search search{processesNamed(processName), {}};
    // With no matching process the enumeration is skipped and the result is empty.
    if (!search.processes.empty())
        EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

std::vector<HWND> controlsOf(HWND window) {
    std::vector<HWND> controls;
    EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

LRESULT ask(HWND window, UINT message, WPARAM w, LPARAM l) {
    DWORD_PTR answer = 0;
    // SMTO_ABORTIFHUNG gives up at once on a window the system considers hung; otherwise the wait
    // lasts at most 2000 ms.
    if (!SendMessageTimeoutW(window, message, w, l, SMTO_ABORTIFHUNG, 2000, &answer))
        return 0;
    return static_cast<LRESULT>(answer);
}

// WM_GETTEXT is carried between processes by the system itself.
std::wstring textOf(HWND window) {
    const auto length = ask(window, WM_GETTEXTLENGTH, 0, 0);
    // The extra character is room for WM_GETTEXT's null, which copied does not count. On timeout
    // copied is 0 and the text is empty.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::wstring classOf(HWND window) {
    wchar_t name[256] = {};
    // An answer of 0 on failure gives an empty name.
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, static_cast<std::size_t>(length));
}

std::string utf8Of(const std::wstring& text) {
    if (text.empty())
        return {};
    // The first call only measures the UTF-8 size; the second converts into a string of exactly
    // that size.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
    return result;
}

} // namespace kv::inspector
