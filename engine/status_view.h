#pragma once
// How the engine reports on the edition windows. Each edition window (and a headless
// front-end) implements StatusView with its own controls and registers itself while it
// exists; the engine asks for the edition C window, then B, then A, and talks to the
// first one present. The engine formats every text; a view only places it.
#include "engine/controls.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Colour values as the platform gives them: 0x00BBGGRR.
using Colour = std::uint32_t;
inline constexpr Colour colourRed = 0x0000FF;
inline constexpr Colour colourGreen = 0x008000;
inline constexpr Colour colourBlack = 0x000000;
inline constexpr Colour colourWhite = 0xFFFFFF;
inline constexpr Colour colourSilver = 0xC0C0C0;
// The system's button-face colour: a system-colour reference, not an RGB value; the
// windows turn it into their palette's button colour.
inline constexpr Colour colourBtnFace = 0xFF00000F;

// Which main window a view is. Edition A's window exists in every edition (hidden in B
// and C), so a few writes always go to it.
enum class EditionWindow { A, B, C };

// The identification line, formatted for every edition; each view shows its part.
struct BiosLine {
    // The device sent the extended identification ("V").
    bool identValid = false;
    // Edition A's Label3: "BIOS:%02x - %s - Preparation%02x".
    std::string biosText;
    // True when the bootloader sends an identification record (versions 8 to 31):
    // edition A shows recordText in Label4, otherwise hides Label4.
    bool showRecordText = false;
    std::string recordText;
    // Edition C's Label6 ("%s - 0x%02x") and Label7 ("0x%02x"); shown only when
    // identValid is set.
    std::string boardText;
    std::string versionText;
};

class StatusView {
  public:
    virtual ~StatusView() = default;

    // The final verdict of a run; also returns the window to idle.
    virtual void showVerdict(std::string_view text, Colour colour, bool success) = 0;
    // A running note; buttons are not touched.
    virtual void showNote(std::string_view text, Colour colour) = 0;
    // The identification line.
    virtual void showBiosLine(const BiosLine& line) = 0;
    // Tints the window when the image is stored plain.
    virtual void markPlainImage(bool plain) = 0;
    // Start control hidden or disabled, stop control offered.
    virtual void enterBusy() = 0;
    // Start control back and focused, stop control withdrawn.
    virtual void leaveBusy() = 0;
    // Hides the verdict label (edition A's Label2; the engine calls it on the edition A
    // window only).
    virtual void hideVerdict() = 0;
    // The window's own status bar (panel writes outside a run, and the writes that
    // always go to the edition A window).
    virtual StatusBarControl& statusBar() = 0;
};

// A window registers itself when created and unregisters when destroyed. Registering
// another view for the same edition replaces the first.
void registerStatusView(EditionWindow edition, StatusView& view);
void unregisterStatusView(const StatusView& view);
// Forgets every view; for tests.
void clearStatusViews();

// The registered view of one edition, or nullptr.
StatusView* statusViewOf(EditionWindow edition);
// The active edition: C when its window exists, else B, else A.
EditionWindow activeEdition();
// The active edition's view, or nullptr when no window is registered.
StatusView* activeStatusView();

} // namespace kv
