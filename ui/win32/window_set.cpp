/*
 * Builds the program's windows, each FormWindow kept in its own unique_ptr slot and most paired
 * with a form object that becomes the window's events. A main window hangs under the application's
 * handle and is registered with the application; owned windows hang under the main window, so one
 * must already have been made.
 */
#include "ui/win32/window_set.h"

#include "app/edition.h"
#include "forms/form_description.h"

namespace kv::ui::win32 {

// forms::makeEditionWindows is handed this set, through which it builds the edition's windows.
WindowSet::WindowSet(Edition edition, std::string_view editionText) {
    forms::makeEditionWindows(*this, edition, editionText);
}

// Fills the caller's slot, remembers the window as the owner of later owned windows, and tells the
// application which window is its main one.
FormWindow& WindowSet::makeMainWindow(std::unique_ptr<FormWindow>& window,
                                      const forms::FormDescription& description) {
    window = std::make_unique<FormWindow>(description, true, application_.handle());
    mainWindow_ = window.get();
    application_.setMainWindow(mainWindow_->handle());
    return *window;
}

FormWindow& WindowSet::makeOwnedWindow(std::unique_ptr<FormWindow>& window,
                                       const forms::FormDescription& description) {
    // The main window's handle is read without a check, so makeMainWindow must have run first.
    window = std::make_unique<FormWindow>(description, false, mainWindow_->handle());
    return *window;
}

forms::EditionBForm& WindowSet::makeEditionB(std::string_view editionText) {
    // Editions B and C share one slot: making one after the other replaces the earlier window.
    FormWindow& window = makeMainWindow(editionMainWindow_, forms::editionBFormDescription());
    editionB_ = std::make_unique<forms::EditionBForm>(window, editionText);
    // The form is built over the window first and then set as its events; the unique_ptr keeps the
    // form at one address for the window.
    window.setEvents(*editionB_);
    return *editionB_;
}

forms::EditionCForm& WindowSet::makeEditionC(std::string_view editionText) {
    FormWindow& window = makeMainWindow(editionMainWindow_, forms::editionCFormDescription());
    editionC_ = std::make_unique<forms::EditionCForm>(window, editionText);
    window.setEvents(*editionC_);
    return *editionC_;
}

forms::EditionAForm& WindowSet::makeEditionA(std::string_view editionText, bool mainWindow) {
    // Made as the main window or as one owned by it, and the form is told which.
    FormWindow& window = mainWindow
                             ? makeMainWindow(editionAWindow_, forms::editionAFormDescription())
                             : makeOwnedWindow(editionAWindow_, forms::editionAFormDescription());
    editionA_ = std::make_unique<forms::EditionAForm>(window, editionText, mainWindow);
    window.setEvents(*editionA_);
    return *editionA_;
}

void WindowSet::makeInfoWindow() {
    // The info window gets no form object and no events; only the window is kept.
    makeOwnedWindow(infoWindow_, forms::infoFormDescription());
}

forms::PortDialogForm& WindowSet::makePortDialog() {
    FormWindow& window = makeOwnedWindow(portDialogWindow_, forms::portDialogDescription());
    portDialog_ = std::make_unique<forms::PortDialogForm>(window);
    window.setEvents(*portDialog_);
    return *portDialog_;
}

forms::VersionForm& WindowSet::makeVersionWindow() {
    FormWindow& window = makeOwnedWindow(versionWindow_, forms::versionWindowDescription());
    version_ = std::make_unique<forms::VersionForm>(window);
    window.setEvents(*version_);
    return *version_;
}

// The task-bar button says what the window's caption says.
forms::StationForm& WindowSet::makeStationWindow() {
    FormWindow& window = makeMainWindow(stationWindow_, forms::stationFormDescription());
    station_ = std::make_unique<forms::StationForm>(window, buildTitleText());
    window.setEvents(*station_);
    // Read after the form is built, so whatever caption the window has by then is what the
    // application shows.
    window.setApplicationTitle(window.windowCaption());
    return *station_;
}

} // namespace kv::ui::win32
