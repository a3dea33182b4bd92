#pragma once
// The program's windows, decided once for every renderer: which forms an edition has,
// in what order their windows are made, which one is the main window (edition B's or
// C's when the edition has one, else edition A's), and how the forms are tied to each
// other: the main form owns the engine's runs; a port confirmed in the dialog is opened
// at once, or, during a run of the main form, when that run has ended; edition A's form
// opens the dialog and the version window itself. The station's window stands alone, the
// main window of a station run. A renderer only makes the windows, each with its form's
// handlers.
#include "app/edition.h"
#include "forms/edition_a_form.h"
#include "forms/edition_b_form.h"
#include "forms/edition_c_form.h"
#include "forms/port_dialog_form.h"
#include "forms/station_form.h"
#include "forms/version_form.h"

#include <string_view>

namespace kv::forms {

// What a renderer makes: each window from its form's description, with the form's
// handlers, living as long as the renderer's set of windows. The main window is made
// first; the windows made after it belong to it.
class WindowMaker {
  public:
    virtual ~WindowMaker() = default;

    // The main windows of editions B and C.
    virtual EditionBForm& makeEditionB(std::string_view editionText) = 0;
    virtual EditionCForm& makeEditionC(std::string_view editionText) = 0;
    // Hidden behind edition B's or C's window unless it is the main window.
    virtual EditionAForm& makeEditionA(std::string_view editionText, bool mainWindow) = 0;
    // The information window, never shown.
    virtual void makeInfoWindow() = 0;
    virtual PortDialogForm& makePortDialog() = 0;
    virtual VersionForm& makeVersionWindow() = 0;
    // The station's window, the main window of a station run.
    virtual StationForm& makeStationWindow() = 0;
};

// The windows of edition, made through maker in their fixed order and wired.
void makeEditionWindows(WindowMaker& maker, Edition edition, std::string_view editionText);

} // namespace kv::forms
