#include "app/list_ports.h"

#include "app/port_access_note.h"
#include "platform/port_access.h"
#include "platform/port_map.h"
#include "serial/port_list.h"

#include <cstdio>

namespace kv {
namespace {

// The port that choosing this entry in the dialog would open.
std::string accessNoteFor(const PortLists& lists, int position) {
    const auto path = platform::resolveComName(listIndexToPort(lists.portNames, position) + 1);
    return path ? portAccessNote(platform::portAccess(*path)) : std::string();
}

} // namespace

int listPorts() {
    PortLists lists;
    fillPortLists(lists);
    for (std::size_t i = 0; i < lists.portNames.size(); ++i) {
        std::string line = lists.portNames[i] + "\t" + lists.friendlyNames[i];
        if (const std::string note = accessNoteFor(lists, static_cast<int>(i)); !note.empty())
            line += "\t" + note;
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

} // namespace kv
