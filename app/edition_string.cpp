// Compiled into each executable on its own, with that executable's edition string, so
// one set of sources builds every edition.
#include "app/edition.h"

namespace kv {
namespace {
constexpr std::string_view fallbackEditionText = "VUR15.4 00.04";
}

std::optional<std::string_view> getEditionString() {
#ifdef KESTROVAN_EDITION_STRING
    return std::string_view(KESTROVAN_EDITION_STRING);
#else
    return std::nullopt;
#endif
}

std::string_view getEditionText() {
    const auto edition = getEditionString();
    return edition ? *edition : fallbackEditionText;
}

std::string buildTitleText() { return buildTitleText(getEditionText()); }

} // namespace kv
