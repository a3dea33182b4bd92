#pragma once
// The main windows' side of the saved port: read once when the window is created,
// written once when it closes, after the engine's port has been closed.
#include "app/edition.h"

#include <cstdint>
#include <optional>

namespace kv::ui {

// The port index the edition's saved text gives, or nothing when nothing is saved.
std::optional<std::int16_t> readSavedPort(Edition edition);

// Closes the engine's port when it is open, then saves the port index.
void closePortAndSave(Edition edition);

} // namespace kv::ui
