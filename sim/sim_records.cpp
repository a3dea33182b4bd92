/*
 * Formats a Violation as one message line, for example "identity 0, malformed at 0x0 (3 bytes): "
 * followed by its detail text.
 */
#include "sim/sim_records.h"

#include <cstdio>

namespace kv::sim {
namespace {

const char* kindName(ViolationKind kind) {
    switch (kind) {
    case ViolationKind::BootloaderAreaWrite:
        return "bootloader area write";
    case ViolationKind::OutsideProgramMemory:
        return "outside program memory";
    case ViolationKind::Malformed:
        return "malformed";
    }
    return "?";
}

} // namespace

std::string describe(const Violation& violation) {
    char head[96];
    // The prefix has a fixed size; detail is appended afterwards without any length limit.
    std::snprintf(head, sizeof head, "identity %zu, %s at 0x%X (%u bytes): ", violation.identity,
                  kindName(violation.kind), violation.address, violation.length);
    return head + violation.detail;
}

} // namespace kv::sim
