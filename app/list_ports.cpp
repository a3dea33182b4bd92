#include "app/list_ports.h"

#include "serial/port_list.h"

#include <cstdio>

namespace kv {

int listPorts() {
    PortLists lists;
    fillPortLists(lists);
    for (std::size_t i = 0; i < lists.portNames.size(); ++i)
        std::printf("%s\t%s\n", lists.portNames[i].c_str(), lists.friendlyNames[i].c_str());
    return 0;
}

} // namespace kv
