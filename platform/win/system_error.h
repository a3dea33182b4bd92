#pragma once
// Windows error codes as the errno values the platform layer reports (platform/comm.h),
// so the callers' rules (a device that is gone, a port in use) hold on both systems.
#include <string>
#include <windows.h>

namespace kv::platform {

// For CreateFileW of a device: a port held by another program is refused with access
// denied or a sharing violation, both "busy".
int openErrnoOf(DWORD error);

// For calls on a handle that was open and working: the codes with which Windows and Wine
// report a device that has gone (unplugged adapter, closed pseudo-terminal) become EIO.
int transferErrnoOf(DWORD error);

// The system's own text for an error code, one line, in UTF-8.
std::string systemMessageOf(DWORD error);

} // namespace kv::platform
