#include "app/list_ports.h"

#include "app/adapter_hints.h"
#include "app/port_access_note.h"
#include "platform/port_access.h"
#include "platform/port_map.h"
#include "serial/port_list.h"

namespace kv {
namespace {

// What the third field says of the port that choosing this entry in the dialog would
// open.
std::string notesFor(const PortLists& lists, int position) {
    const int comNumber = listIndexToPort(lists.portNames, position) + 1;
    const auto path = platform::resolveComName(comNumber);
    std::string notes = path ? portAccessNote(platform::portAccess(*path)) : std::string();
    if (const std::string latency = latencyTimerNote(platform::adapterLatencyTimerMs(comNumber));
        !latency.empty())
        notes += (notes.empty() ? "" : "; ") + latency;
    return notes;
}

} // namespace

int listPorts(std::FILE* out, std::FILE* diagnostics) {
    PortLists lists;
    fillPortLists(lists);
    for (std::size_t i = 0; i < lists.portNames.size(); ++i) {
        std::string line = lists.portNames[i] + "\t" + lists.friendlyNames[i];
        if (const std::string notes = notesFor(lists, static_cast<int>(i)); !notes.empty())
            line += "\t" + notes;
        std::fprintf(out, "%s\n", line.c_str());
    }
    // On diagnostics: a line without a port must not reach what reads the port names
    // (the shell's completion takes the first field of each line).
    for (const auto& device : platform::driverlessUsbDevices()) {
        if (const std::string note = driverlessAdapterNote(device); !note.empty())
            std::fprintf(diagnostics, "kestrovan: %s\n", note.c_str());
    }
    return 0;
}

} // namespace kv
