/*
 * Appends /kestrovan to the platform's state home folder.
 */
#include "results/state_folder.h"

#include "platform/state_home.h"

namespace kv {

std::string stateFolder() {
    return platform::stateHome() + "/kestrovan";
}

} // namespace kv
