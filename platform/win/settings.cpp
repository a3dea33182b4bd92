/*
 * Reads and writes string values under HKEY_LOCAL_MACHINE in the 32-bit registry view. Both
 * functions normalise the backslash-separated key path with keyNameOf, and they hold the opened
 * key in OpenKey so it is closed on every return. They convert between UTF-8 and UTF-16 at the
 * edges, and they report failure as an empty string or false.
 */
#include "platform/settings.h"

#include "platform/win/wide_text.h"

#include <optional>
#include <windows.h>

namespace kv::platform {
namespace {

// The 32-bit view, whichever build runs: 32-bit and 64-bit builds share one value.
constexpr REGSAM readAccess = KEY_READ | KEY_WOW64_32KEY;
constexpr REGSAM writeAccess = KEY_WRITE | KEY_WOW64_32KEY;

// "Software\TRV\Kestrovan\" as the registry takes it: no empty parts, no trailing
// backslash; nothing for a path without parts.
std::optional<std::wstring> keyNameOf(std::string_view keyPath) {
    std::wstring name;
    std::size_t start = 0;
    // The test is <= rather than <, so the part after the last backslash is also taken; for
    // example, "\A\\B\" yields the parts A and B and gives "A\B".
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find('\\', start);
        if (end == std::string_view::npos)
            end = keyPath.size();
        if (end > start) {
            if (!name.empty())
                name += L'\\';
            name += wideOf(keyPath.substr(start, end - start));
        }
        start = end + 1;
    }
    if (name.empty())
        return std::nullopt;
    return name;
}

class OpenKey {
  public:
    OpenKey() = default;
    ~OpenKey() {
        if (key_)
            RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    // place gives RegOpenKeyExW or RegCreateKeyExW the slot to fill, and the destructor closes
    // whatever lands there.
    HKEY* place() { return &key_; }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

} // namespace

std::string readStringValue(std::string_view keyPath, std::string_view name) {
    const auto keyName = keyNameOf(keyPath);
    if (!keyName || name.empty())
        return {};
    OpenKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName->c_str(), 0, readAccess, key.place()) !=
        ERROR_SUCCESS)
        return {};
    const std::wstring valueName = wideOf(name);
    DWORD type = 0;
    DWORD size = 0;
    // A query without a buffer returns the type and the size in bytes; any type but REG_SZ reads
    // as empty.
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    // One wchar_t beyond size/2 keeps the buffer terminated even when the stored data lacks a NUL
    // or has an odd byte count.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    // For "abc" stored with its NUL, size is 8, so text becomes 4 characters, and the next line
    // cuts it at the NUL to "abc".
    text.resize(size / sizeof(wchar_t));
    // A stored string may or may not carry its terminating NUL; text ends at the first.
    text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
    return utf8Of(text);
}

bool writeStringValue(std::string_view keyPath, std::string_view name, std::string_view text) {
    const auto keyName = keyNameOf(keyPath);
    // An embedded NUL is refused, because a REG_SZ read back would end at it.
    if (!keyName || name.empty() || text.find('\0') != std::string_view::npos)
        return false;
    OpenKey key;
    // This opens the key, creating it and any missing parent keys first.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyName->c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        writeAccess, nullptr, key.place(), nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring valueName = wideOf(name);
    const std::wstring wideText = wideOf(text);
    // The byte count includes the terminating NUL; "abc" gives 4 × 2 = 8 bytes.
    const auto bytes = static_cast<DWORD>((wideText.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(wideText.c_str()), bytes) == ERROR_SUCCESS;
}

} // namespace kv::platform
