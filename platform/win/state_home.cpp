/*
 * Returns the LOCALAPPDATA folder in UTF-8, or "." when it is unset or empty.
 */
#include "platform/state_home.h"

#include "platform/win/wide_text.h"

#include <cstdlib>

namespace kv::platform {

std::string stateHome() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    return local && *local ? utf8Of(local) : std::string(".");
}

} // namespace kv::platform
