#include "sim/sim_config.h"

namespace kv::sim {

// Both come from the build settings the updater's payload is made with, so a default
// simulator descrambles exactly what this build sends.
std::optional<std::uint8_t> buildKey() {
    return static_cast<std::uint8_t>(KV_SIM_BUILD_KEY);
}

std::string buildFollowUpPhrase() {
    return KV_SIM_BUILD_PHRASE;
}

} // namespace kv::sim
