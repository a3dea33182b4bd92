/*
 * Reads and writes the edition's saved port index as text under the "com" setting;
 * closePortAndSave closes the port only when the engine's current index is the one it holds open.
 */
#include "app/saved_port.h"

#include "app/saved_settings.h"
#include "engine/engine_state.h"
#include "serial/port_driver.h"

#include <string>

namespace kv {

std::optional<std::int16_t> readSavedPort(Edition edition) {
    const std::string saved = readSetting("com", editionSelector(edition));
    if (saved.empty())
        return std::nullopt;
    return portIndexFromText(saved);
}

void closePortAndSave(Edition edition) {
    if (engine.portIndex == engine.openPortIndex)
        portClose(engine.portIndex);
    writeSetting("com", portIndexToText(engine.portIndex), editionSelector(edition));
}

} // namespace kv
