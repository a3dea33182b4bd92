#pragma once
// The saved port as an edition's main window and the headless front-end use it: read
// once when the window is created (or the headless run starts), written once when the
// window closes, after the engine's port has been closed.
#include "app/edition.h"

#include <cstdint>
#include <optional>

namespace kv {

// The port index the edition's saved text gives, or nothing when nothing is saved.
std::optional<std::int16_t> readSavedPort(Edition edition);

// Closes the engine's port when it is open, then saves the port index.
void closePortAndSave(Edition edition);

} // namespace kv
