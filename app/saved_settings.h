#pragma once
// The saved port: the one setting that outlives a run, kept as the text value "com"
// under a key of the edition, and the rules that turn that text into the port index and
// back. No key is held open between calls.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The text of the named value under the key of the edition selector (A 0, B 1, C 2; any
// other selector is edition A), or the empty text when the key or the value is missing.
std::string readSetting(std::string_view valueName, int edition);

// Stores text as the named value under the edition's key, creating the key. A write that
// cannot be done leaves the stored value as it was and reports nothing.
void writeSetting(std::string_view valueName, std::string_view text, int edition);

// The port index a stored text gives: 0 for the empty text; otherwise the text read as a
// decimal number (leading blanks and one sign, up to the first non-digit, no digits read
// as 0) cut to its low 16 bits as a signed number.
std::int16_t portIndexFromText(std::string_view text);

// Signed decimal, a minus sign for negative values, no leading zeros.
std::string portIndexToText(std::int16_t portIndex);

} // namespace kv
