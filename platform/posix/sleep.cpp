/*
 * Blocks the calling thread for the given milliseconds; zero or a negative count returns at once.
 */
#include "platform/sleep.h"

#include <chrono>
#include <thread>

namespace kv::platform {

void sleepMs(int milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace kv::platform
