/*
 * Supplies the computer's NetBIOS name and a fresh UUID written as lowercase hyphenated hex.
 */
#include "platform/station_identity.h"

#include <cstdio>
#include <windows.h>

#include <rpc.h>

namespace kv::platform {

std::string hostName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    if (!GetComputerNameA(name, &size))
        return {};
    // On success, size holds the name's length without its NUL.
    return std::string(name, size);
}

std::string newUniqueId() {
    UUID id{};
    UuidCreate(&id);
    // There are 36 characters of formatted UUID plus the NUL.
    char text[37];
    std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0],
                  id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6],
                  id.Data4[7]);
    return text;
}

} // namespace kv::platform
