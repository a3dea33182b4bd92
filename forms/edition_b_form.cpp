/*
 * Drives the edition B window, where every text of a run goes to the status panel that
 * engine.panelStatus names. The constructor sets up the engine with the saved port and, in chain
 * mode, narrows ProgressBar1 so ProgressBar2 shows beside it. click routes START, STOP and the
 * Serial Port menu item; a run passes both bars to pressStart. Button1 and Button2 swap around a
 * run.
 */
#include "forms/edition_b_form.h"

#include "app/edition_setup.h"
#include "app/saved_port.h"
#include "app/start_press.h"
#include "app/udp_data_handler.h"
#include "engine/engine_state.h"

namespace kv::forms {
namespace {

// In chain mode ProgressBar1 makes room for ProgressBar2 and this gap.
constexpr int chainBarGap = 5;

} // namespace

EditionBForm::EditionBForm(WindowSurface& window, std::string_view editionText)
    : EditionForm(window, Edition::B, true) {
    runs_.setStartControl(window_.control("Button1"));
    kv::startUdpListenerIfRequested();
    showCaption(kv::buildWindowCaption("Upgrade 1.1", editionText));
    window_.setApplicationTitle(editionText);
    kv::setUpEditionB(editionText, kv::readSavedPort(Edition::B), window_.statusBar("StatusBar1"));
    // engine.chainMode is read only after setUpEditionB has run.
    if (kv::engine.chainMode) {
        Control& runBar = window_.control("ProgressBar1");
        Control& imageBar = window_.control("ProgressBar2");
        Rect narrowed = runBar.place();
        // Example: 617 − (158 + 5) = 454, so ProgressBar1 now ends at x 459, five pixels left of
        // ProgressBar2 at 464.
        narrowed.width -= imageBar.place().width + chainBarGap;
        runBar.setPlace(narrowed);
        imageBar.setVisible(true);
    }
}

void EditionBForm::click(std::string_view control) {
    if (control == "Button1")
        Button1Click();
    else if (control == "Button2")
        Button2Click();
    else if (control == "SerialPort1")
        SerialPort1Click();
}

void EditionBForm::Button1Click() {
    if (startHeld())
        return;
    runs_.run([this] {
        // ProgressBar2 is passed as well, for the count of images done in chain mode.
        kv::pressStart(Edition::B, window_.progressBar("ProgressBar1"),
                       window_.statusBar("StatusBar1"), &window_.progressBar("ProgressBar2"));
    });
}

void EditionBForm::Button2Click() {
    // STOP brings START back at once, before the stop is requested.
    leaveBusy();
    kv::requestStop();
}

void EditionBForm::SerialPort1Click() {
    if (portDialog_)
        portDialog_->dialogWindow().showWindow();
}

// The verdict before START: whoever sees START back sees the run's verdict beside it.
void EditionBForm::showVerdict(std::string_view text, Colour, bool) {
    statusBar().setPanelText(kv::engine.panelStatus, text);
    leaveBusy();
}

void EditionBForm::showNote(std::string_view text, Colour) {
    statusBar().setPanelText(kv::engine.panelStatus, text);
}

// Edition B shows no BIOS line.
void EditionBForm::showBiosLine(const BiosLine&) {}

void EditionBForm::markPlainImage(bool plain) {
    window_.control("Panel1").setColour(plain ? colourSilver : colourBtnFace);
}

void EditionBForm::enterBusy() {
    // Clears the device panel with a single space when a run begins.
    statusBar().setPanelText(kv::engine.panelDevice, " ");
    window_.control("Button2").setVisible(true);
    window_.control("Button1").setVisible(false);
}

void EditionBForm::leaveBusy() {
    window_.control("Button2").setVisible(false);
    window_.control("Button1").setVisible(true);
    runs_.offerStart(true);
}

// Edition B has no verdict label; the engine hides only edition A's.
void EditionBForm::hideVerdict() {}

} // namespace kv::forms
