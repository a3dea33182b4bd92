/*
 * Converts between the engine's narrow texts and the UTF-16 of the wide calls one character at a
 * time, so each Latin-1 byte maps onto the code point of the same value.
 */
#include "ui/win32/native_text.h"

namespace kv::ui::win32 {

std::wstring wideOfLatin1(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (const char c : text)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

// Characters beyond Latin-1 cannot come from the engine's captions; they read as '?'.
std::string latin1Of(std::wstring_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const wchar_t c : text)
        narrow += c < 0x100 ? static_cast<char>(c) : '?';
    return narrow;
}

std::string captionOf(HWND window) {
    // The buffer has room for the length plus the terminator GetWindowTextW writes; the count it
    // returns then trims the terminator off.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return latin1Of(text);
}

} // namespace kv::ui::win32
