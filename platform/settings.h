#pragma once
// String values grouped under keys. On Windows: the registry below HKEY_LOCAL_MACHINE,
// in its 32-bit view; a value of another type than a string reads as empty.
// On POSIX, the registry's stand-in: one INI file per key. A key path such as
// "Software\TRV\Kestrovan\" names the file Software/TRV/Kestrovan.ini below the
// settings root; each line of it is name=text. Value names compare without regard to
// letter case, as registry value names do. Nothing is held open between calls.
#include <string>
#include <string_view>

namespace kv::platform {

// POSIX: KESTROVAN_SETTINGS_DIR, else ${XDG_CONFIG_HOME:-$HOME/.config}/kestrovan/registry.
std::string settingsRoot();

// The text of the named value under keyPath. The empty text when the key or the value is
// missing, when the file cannot be read, and when the stored bytes are not valid text
// (malformed UTF-8 or a NUL byte), the stand-in for a value of another type.
std::string readStringValue(std::string_view keyPath, std::string_view name);

// Stores text as the named value under keyPath, creating the key and the keys above it,
// and keeps the key's other values. A write that fails leaves the stored value as it was
// (on POSIX the file is replaced in one step: a temporary file renamed over it).
// Returns false then; also for a key path without parts (empty parts between
// backslashes are skipped) or with a "." or ".." part or a '/', for an empty name or one
// with '=', a line break or NUL, and for a text with a line break or NUL.
bool writeStringValue(std::string_view keyPath, std::string_view name, std::string_view text);

} // namespace kv::platform
