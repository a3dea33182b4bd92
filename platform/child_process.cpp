/*
 * Stops a child by asking first, then by force, reaping it within bounded waits.
 */
#include "platform/child_process.h"

namespace kv::platform {

std::optional<ChildEnd> ChildProcess::endWithin(std::chrono::milliseconds grace) {
    requestStop();
    if (auto end = reapWithin(grace))
        return end;
    kill();
    return reapWithin(forcedEndLimit);
}

} // namespace kv::platform
