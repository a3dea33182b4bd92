/*
 * Drives the edition C window, whose message line Label1 carries the waiting text, notes and
 * verdicts by changing font, colour and alignment. The constructor resets the line, sets up the
 * engine with the saved port, and decides the logo and the caption's "-(N)-" mark from the search
 * variant. A run through runs_ first resets the line and rows, then calls pressStart and turns the
 * last search's outcome into a note. Button1 and Button2 are enabled and disabled around a run.
 */
#include "forms/edition_c_form.h"

#include "app/edition_setup.h"
#include "app/saved_port.h"
#include "app/start_press.h"
#include "engine/device_search.h"
#include "engine/engine_state.h"

#include <string>

namespace kv::forms {
namespace {

constexpr std::string_view face = "Tahoma";
// The message line's looks: the waiting text, a note, and a coloured verdict.
constexpr Font waitingFont{face, 25, FontStyle::italic};
// Notes use the plain 25 cell height; the waiting text uses the same size in italics.
constexpr Font noteFont{face, 25};
// Verdicts, and notes in any colour but black, use a bold 32 cell height.
constexpr Font verdictFont{face, 32, FontStyle::bold};

constexpr std::string_view textWaiting = "Push 'Update FW' button and connect a device";
constexpr std::string_view textPortNotValid = "Port not valid. Select a new port.";
constexpr std::string_view textNoDevice = "The device is not find.";

} // namespace

EditionCForm::EditionCForm(WindowSurface& window, std::string_view editionText)
    : EditionForm(window, Edition::C, true) {
    runs_.setStartControl(window_.control("Button1"));
    // The caption is kept until the logo is decided and shown only once, with or without the mark.
    std::string caption = kv::buildWindowCaption("Loader 1.0", editionText);
    window_.setApplicationTitle(editionText);
    // Reset before the port check, so a port that failed to open replaces the waiting text rather
    // than being overwritten by it.
    clearLabel();
    window_.control("Label5").setCaption(editionText);
    kv::setUpEditionC(editionText, kv::readSavedPort(Edition::C));
    // A negative openPortIndex after the engine's setup means no port is open.
    if (kv::engine.openPortIndex < 0)
        window_.control("Label1").setCaption(textPortNotValid);
    // Texts that search with the second poll byte have no logo.
    const bool logo = kv::searchVariantOf(editionText) != 1;
    // Only search variant 1 hides the logo.
    window_.control("Image1").setVisible(logo);
    if (!logo)
        caption += "   -(N)-";
    showCaption(caption);
}

void EditionCForm::click(std::string_view control) {
    if (control == "Button1")
        Button1Click();
    else if (control == "Button2")
        Button2Click();
    else if (control == "ChangePort1")
        ChangePort1Click();
}

void EditionCForm::clearLabel() {
    window_.progressBar("ProgressBar1").setPosition(0);
    Control& message = window_.control("Label1");
    message.setAlignment(Align::left);
    message.setFontColour(colourBlack);
    message.setFont(waitingFont);
    message.setCaption(textWaiting);
    window_.control("Label6").setCaption("");
    window_.control("Label7").setCaption("");
}

void EditionCForm::Button1Click() {
    if (startHeld())
        return;
    runs_.run([this] { runUpdate(); });
}

void EditionCForm::runUpdate() {
    // Each run starts with the bar at 0, the waiting text and empty FW and HW values, so nothing
    // of the previous run remains.
    clearLabel();
    const auto result = kv::pressStart(Edition::C, window_.progressBar("ProgressBar1"),
                                       window_.statusBar("StatusBar1"));
    // Only these two search outcomes add a note; any other leaves the line as the run left it.
    switch (result.lastSearch) {
    case kv::searchNotFound:
        showNote(textNoDevice, colourBlack);
        break;
    case kv::searchPortUnusable:
        showNote(textPortNotValid, colourRed);
        break;
    default:
        break;
    }
}

void EditionCForm::Button2Click() {
    leaveBusy();
    kv::requestStop();
    // After the stop request the bar is put into its error state.
    window_.progressBar("ProgressBar1").setState(ProgressState::error);
}

void EditionCForm::ChangePort1Click() {
    if (portDialog_) {
        WindowSurface& dialog = portDialog_->dialogWindow();
        // The dialog becomes a tool window placed at this window's top-left corner.
        dialog.setToolWindow(true);
        dialog.moveWindow(window_.windowPlace());
        dialog.showWindow();
    }
    // showWindow does not block, so the message line is reset as soon as the dialog opens, not
    // after a port is chosen.
    clearLabel();
}

void EditionCForm::showVerdict(std::string_view text, Colour colour, bool) {
    // Start is not offered again and Abort is disabled, so the verdict stays on screen with
    // neither button ready.
    runs_.offerStart(false);
    window_.control("Button2").setEnabled(false);
    Control& message = window_.control("Label1");
    message.setFont(verdictFont);
    message.setAlignment(Align::centre);
    message.setFontColour(colour);
    message.setCaption(text);
    // Repainted at once so the verdict shows without waiting for the message loop.
    message.repaint();
}

void EditionCForm::showNote(std::string_view text, Colour colour) {
    // Example: colourBtnFace becomes black text in noteFont; colourRed, as for an unusable port,
    // gives red text in the bold verdict font, left-aligned.
    const Colour shown = colour == colourBtnFace ? colourBlack : colour;
    Control& message = window_.control("Label1");
    message.setFontColour(shown);
    message.setFont(shown == colourBlack ? noteFont : verdictFont);
    message.setAlignment(Align::left);
    message.setCaption(text);
}

void EditionCForm::showBiosLine(const BiosLine& line) {
    // Without a valid identification the rows keep what they show, which after clearLabel is
    // empty.
    if (!line.identValid)
        return;
    window_.control("Label6").setCaption(line.boardText);
    window_.control("Label7").setCaption(line.versionText);
}

void EditionCForm::markPlainImage(bool) {}

void EditionCForm::enterBusy() {
    window_.control("Button1").setEnabled(false);
    window_.control("Button2").setEnabled(true);
}

void EditionCForm::leaveBusy() {
    // Start is offered again and Abort disabled; Button1's own state is left to runs_.
    runs_.offerStart(true);
    window_.control("Button2").setEnabled(false);
}

// Edition C has no verdict label of its own to hide; the engine hides only edition A's.
void EditionCForm::hideVerdict() {}

} // namespace kv::forms
