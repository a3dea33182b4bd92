#pragma once
// The secret parts of a store address a user typed (a password after the user name, a
// password= or sslpassword= parameter), so that no message, log line or listing ever
// repeats one: Kestrovan refuses such an address, and says why without quoting it.
#include <string>
#include <string_view>

namespace kv {

// text with each secret part replaced by "***".
std::string maskedAddress(std::string_view text);

// message (libpq's words, or Kestrovan's own) with address and each secret part of it
// masked wherever the message quotes them, whole or in part.
std::string maskedMessage(std::string_view message, std::string_view address);

} // namespace kv
