/*
 * Reports the host's name and makes random identifiers.
 */
#include "platform/station_identity.h"

#include <unistd.h>
#include <uuid/uuid.h>

namespace kv::platform {

std::string hostName() {
    char name[256] = {};
    // One byte short of the zeroed buffer, so a cut-off name still ends in NUL.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string newUniqueId() {
    uuid_t id;
    uuid_generate_random(id);
    // The 36 characters of a textual UUID plus its NUL.
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

} // namespace kv::platform
