#pragma once
// For a headless run that ended with "Invalid Port Com": what the operating system said
// about the port and what the user can do about it.
#include <string>

namespace kv {

// One line naming the cause of osError for COM<comNumber> and the remedy; empty when
// there is nothing more useful to say than the verdict.
std::string portFailureHint(int comNumber, int osError);

} // namespace kv
