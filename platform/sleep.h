#pragma once

namespace kv::platform {

void sleepMs(int milliseconds);

} // namespace kv::platform
