#pragma once
// What creating an edition's main window does to the engine, without the window:
// the saved port, openPortIndex set to differ from it (no port is open yet), the
// payload catalogue, and each edition's own values. The windows and the headless
// front-end both call these. savedPort is the saved "com" value read as a port index,
// or nothing when the saved text is empty.
#include "engine/controls.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

// portIndex (0 when nothing is saved), openPortIndex = portIndex - 1, the catalogue,
// the port name into the bar's port panel.
void setUpEditionA(std::optional<std::int16_t> savedPort, StatusBarControl& statusBar);

// As edition A, then panelDevice := 3 and chainMode from the "JOR" token.
void setUpEditionB(std::string_view editionText, std::optional<std::int16_t> savedPort,
                   StatusBarControl& statusBar);

// The edition C window's search variant: 1 for any of "WZA", "DUVREL", "LYF", "KEH",
// "FJA", "GALVERO" (which also hide its logo), else 2 for "ZINDA", else 0.
std::uint8_t searchVariantOf(std::string_view editionText);

// A saved port gives portIndex and openPortIndex = portIndex + 1; nothing saved gives
// portIndex 0 and openPortIndex -1 (the window then asks for a port). searchVariant
// by searchVariantOf. Then the catalogue. No port panel.
void setUpEditionC(std::string_view editionText, std::optional<std::int16_t> savedPort);

} // namespace kv
