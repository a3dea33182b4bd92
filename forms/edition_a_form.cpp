/*
 * Drives the edition A window: click and doubleClick route control names to handlers, Button1
 * starts a run through runs_ in which pressStart writes to ProgressBar1 and StatusBar1, and the
 * engine's view calls show texts in Label2 to Label4 and swap Button1 and Button2. The full setup
 * (UDP listener, logo, captions, saved port, engine) runs only when the form is the main window; a
 * hidden second window only hands Button1 to runs_ as its start control. S1 and a double-click on
 * Label1 open nothing until setCompanions has given non-null pointers.
 */
#include "forms/edition_a_form.h"

#include "app/edition_setup.h"
#include "app/saved_port.h"
#include "app/start_press.h"
#include "app/udp_data_handler.h"
#include "engine/engine_state.h"

#include <array>
#include <string>

namespace kv::forms {
namespace {

// Products without a logo hide both pictures; a text with none of the designed-logo
// tokens shows the icon (Image2) instead of the picture (Image1).
constexpr std::array<std::string_view, 2> noLogoTokens{"QD880", "NEB"};
// "NEB" is in both lists, but chooseLogo checks noLogoTokens first, so a text containing it hides
// both pictures.
constexpr std::array<std::string_view, 9> designedLogoTokens{"QD",  "WZA", "KEH",   "NEB",  "T.",
                                                             "TX.", "X.",  "VELOK", "VELOS"};

} // namespace

EditionAForm::EditionAForm(WindowSurface& window, std::string_view editionText, bool mainWindow)
    : EditionForm(window, Edition::A, mainWindow) {
    // Button1 is handed to runs_ whether or not this is the main window, so runs_ can offer or
    // withhold it.
    runs_.setStartControl(window_.control("Button1"));
    if (mainWindow)
        setUpAsMainWindow(editionText);
}

void EditionAForm::setUpAsMainWindow(std::string_view editionText) {
    kv::startUdpListenerIfRequested();
    chooseLogo(editionText);
    showCaption(kv::buildTitleText(editionText));
    window_.setApplicationTitle(editionText);
    window_.control("Label1").setCaption(editionText);
    // The engine's edition A setup gets the port read back for edition A and StatusBar1 for its
    // own writes.
    kv::setUpEditionA(kv::readSavedPort(Edition::A), window_.statusBar("StatusBar1"));
}

void EditionAForm::chooseLogo(std::string_view editionText) {
    // Example: "QD880" matches a no-logo token and hides both pictures; "QD100" matches only a
    // designed-logo token, so neither branch runs and both pictures keep the form's visibility.
    if (kv::hasAnyToken(editionText, noLogoTokens)) {
        window_.control("Image1").setVisible(false);
        window_.control("Image2").setVisible(false);
    } else if (!kv::hasAnyToken(editionText, designedLogoTokens)) {
        window_.control("Image1").setVisible(false);
        window_.control("Image2").setVisible(true);
    }
}

void EditionAForm::setCompanions(PortDialogForm* portDialog, VersionForm* versionWindow) {
    portDialog_ = portDialog;
    versionWindow_ = versionWindow;
}

void EditionAForm::click(std::string_view control) {
    if (control == "Button1")
        Button1Click();
    else if (control == "Button2")
        Button2Click();
    else if (control == "S1")
        S1Click();
}

void EditionAForm::doubleClick(std::string_view control) {
    if (control == "Label1")
        Label1DblClick();
}

void EditionAForm::Button1Click() {
    // startHeld shows the refusal in the status panel and a message box and returns true, so no
    // run starts.
    if (startHeld())
        return;
    // The press runs inside runs_.run, which receives it as a callback.
    runs_.run([this] {
        kv::pressStart(Edition::A, window_.progressBar("ProgressBar1"),
                       window_.statusBar("StatusBar1"));
    });
}

void EditionAForm::Button2Click() {
    // Button2 is hidden before the stop is requested; Button1 is not brought back here.
    window_.control("Button2").setVisible(false);
    kv::requestStop();
}

void EditionAForm::S1Click() {
    // Both labels are hidden and repainted at once, so the old verdict and BIOS line disappear
    // before the dialog is shown.
    for (std::string_view name : {"Label2", "Label3"}) {
        Control& label = window_.control(name);
        label.setVisible(false);
        label.repaint();
    }
    if (portDialog_)
        portDialog_->dialogWindow().showWindow();
}

void EditionAForm::Label1DblClick() {
    if (!versionWindow_)
        return;
    // The version window gets Label1's caption followed by three spaces and, in brackets, the
    // build time and build date joined by " - ".
    const std::string caption = window_.control("Label1").caption() + "   [ " +
                                std::string(kv::buildTime()) + " - " +
                                std::string(kv::buildDate()) + " ]";
    versionWindow_->showVersions(caption);
}

void EditionAForm::showInLabel2(std::string_view text, Colour colour, Colour fontColour) {
    Control& label = window_.control("Label2");
    label.setCaption(text);
    label.setVisible(true);
    label.setColour(colour);
    label.setFontColour(fontColour);
}

// The success flag is ignored: every verdict is white text on the given colour, and leaveBusy then
// brings Button1 back and offers a start again.
void EditionAForm::showVerdict(std::string_view text, Colour colour, bool) {
    showInLabel2(text, colour, colourWhite);
    leaveBusy();
}

// Notes differ from verdicts only in black text and in leaving the buttons alone.
void EditionAForm::showNote(std::string_view text, Colour colour) {
    showInLabel2(text, colour, colourBlack);
}

void EditionAForm::showBiosLine(const BiosLine& line) {
    // Each label gets the button-face ground and black text and is repainted at once, so the line
    // shows during the run without waiting for the message loop.
    const auto showAtOnce = [this](std::string_view name, std::string_view text) {
        Control& label = window_.control(name);
        label.setCaption(text);
        label.setVisible(true);
        label.setColour(colourBtnFace);
        label.setFontColour(colourBlack);
        label.repaint();
    };
    showAtOnce("Label3", line.biosText);
    // Label4 is hidden when the line has no record text, so a previous line's text does not stay
    // on screen.
    if (line.showRecordText)
        showAtOnce("Label4", line.recordText);
    else
        window_.control("Label4").setVisible(false);
}

void EditionAForm::markPlainImage(bool plain) {
    // Silver behind Label1 marks a plain image; otherwise the button face is restored.
    window_.control("Label1").setColour(plain ? colourSilver : colourBtnFace);
}

void EditionAForm::enterBusy() {
    window_.control("Button2").setVisible(true);
    window_.control("Button1").setVisible(false);
}

void EditionAForm::leaveBusy() {
    window_.control("Button2").setVisible(false);
    window_.control("Button1").setVisible(true);
    runs_.offerStart(true);
}

void EditionAForm::hideVerdict() {
    window_.control("Label2").setVisible(false);
}

} // namespace kv::forms
