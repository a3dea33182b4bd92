#pragma once
// Decimal text read the way the C library's atoi reads it, the rule that both the saved
// port and the port names follow.
#include <cstdint>
#include <string_view>

namespace kv {

// Skips leading blanks, takes one optional sign, then digits up to the first character
// that is not one; no digits read as 0. The result is the number's low 32 bits, so any
// caller that keeps fewer bits gets that many low bits of the number however long the
// text is.
std::int32_t readDecimal(std::string_view text);

} // namespace kv
