#pragma once
// What the outcome of CreateMutexW says about another instance of the program.
#include "platform/instance.h"

#include <cstdint>

namespace kv::platform {

// created: the call returned a handle; error: GetLastError() right after it. Access
// denied means the mutex exists and belongs to someone we may not share it with (an
// instance run as administrator): that instance runs.
InstanceState instanceStateAfterCreateMutex(bool created, std::uint32_t error);

} // namespace kv::platform
