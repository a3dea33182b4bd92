/*
 * Sets the engine's port indices, catalogue and edition-specific fields the way each edition's
 * window does on creation. A and B share takeSavedPort, the catalogue build and the port panel; B
 * then adds its device panel and chain mode. C sets openPortIndex one above the port instead of
 * one below, picks a search variant, and shows no port panel.
 */
#include "app/edition_setup.h"

#include "app/edition.h"
#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "engine/selected_image.h"

#include <array>

namespace kv {
namespace {

constexpr std::string_view chainToken = "JOR";
constexpr std::string_view variant2Token = "ZINDA";
constexpr std::array<std::string_view, 6> variant1Tokens{"WZA", "DUVREL", "LYF",
                                                         "KEH", "FJA",    "GALVERO"};
constexpr std::int32_t editionBDevicePanel = 3;

// Editions A and B: nothing saved means port 0; openPortIndex differs from portIndex
// so that the first search opens the port.
void takeSavedPort(std::optional<std::int16_t> savedPort) {
    engine.portIndex = savedPort.value_or(0);
    // A saved port 0, or nothing saved, gives openPortIndex -1; the cast brings the int result of
    // the subtraction back to the field's 16-bit type.
    engine.openPortIndex = static_cast<std::int16_t>(engine.portIndex - 1);
}

} // namespace

std::uint8_t searchVariantOf(std::string_view editionText) {
    // The variant-1 tokens are tested after "ZINDA", so a text with both gets 1.
    if (hasAnyToken(editionText, variant1Tokens))
        return 1;
    return hasToken(editionText, variant2Token) ? 2 : 0;
}

void setUpEditionA(std::optional<std::int16_t> savedPort, StatusBarControl& statusBar) {
    takeSavedPort(savedPort);
    buildCatalogueForEngine();
    showPortPanel(statusBar);
}

void setUpEditionB(std::string_view editionText, std::optional<std::int16_t> savedPort,
                   StatusBarControl& statusBar) {
    takeSavedPort(savedPort);
    buildCatalogueForEngine();
    showPortPanel(statusBar);
    engine.panelDevice = editionBDevicePanel;
    engine.chainMode = hasToken(editionText, chainToken) ? 1 : 0;
}

void setUpEditionC(std::string_view editionText, std::optional<std::int16_t> savedPort) {
    if (savedPort) {
        engine.portIndex = *savedPort;
        // Here openPortIndex is portIndex + 1, the opposite of takeSavedPort, yet it still differs
        // from portIndex, so no port counts as open.
        engine.openPortIndex = static_cast<std::int16_t>(engine.portIndex + 1);
    } else {
        engine.portIndex = 0;
        engine.openPortIndex = -1;
    }
    engine.searchVariant = searchVariantOf(editionText);
    buildCatalogueForEngine();
}

} // namespace kv
