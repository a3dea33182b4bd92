#pragma once
// The program's windows on Windows, made as forms/edition_wiring.h decides: the window of
// the program's task-bar button, which owns them all; the main window (an edition's, or
// the station's) owned by it; the edition's other windows owned by the main window; each
// form's handlers wired to its rendered window.
#include "forms/edition_wiring.h"
#include "ui/win32/application_window.h"
#include "ui/win32/form_window.h"

#include <memory>
#include <string_view>

namespace kv::ui::win32 {

class WindowSet : public forms::WindowMaker {
  public:
    // No window yet: makeEditionWindows or makeStationWindow makes them.
    WindowSet() = default;
    // The windows of edition, made and wired.
    WindowSet(Edition edition, std::string_view editionText);
    FormWindow& mainWindow() { return *mainWindow_; }

    forms::EditionBForm& makeEditionB(std::string_view editionText) override;
    forms::EditionCForm& makeEditionC(std::string_view editionText) override;
    forms::EditionAForm& makeEditionA(std::string_view editionText, bool mainWindow) override;
    void makeInfoWindow() override;
    forms::PortDialogForm& makePortDialog() override;
    forms::VersionForm& makeVersionWindow() override;
    forms::StationForm& makeStationWindow() override;

  private:
    // A main window: the application window owns it and passes the task bar's requests on.
    FormWindow& makeMainWindow(std::unique_ptr<FormWindow>& window,
                               const forms::FormDescription& description);
    // The other windows are the main window's: in front of it, without task-bar buttons.
    FormWindow& makeOwnedWindow(std::unique_ptr<FormWindow>& window,
                                const forms::FormDescription& description);

    // First, so that it outlives the windows it owns.
    ApplicationWindow application_;
    std::unique_ptr<FormWindow> editionMainWindow_;
    std::unique_ptr<FormWindow> editionAWindow_;
    std::unique_ptr<FormWindow> infoWindow_;
    std::unique_ptr<FormWindow> portDialogWindow_;
    std::unique_ptr<FormWindow> versionWindow_;
    std::unique_ptr<FormWindow> stationWindow_;
    std::unique_ptr<forms::EditionBForm> editionB_;
    std::unique_ptr<forms::EditionCForm> editionC_;
    std::unique_ptr<forms::EditionAForm> editionA_;
    std::unique_ptr<forms::PortDialogForm> portDialog_;
    std::unique_ptr<forms::VersionForm> version_;
    std::unique_ptr<forms::StationForm> station_;
    FormWindow* mainWindow_ = nullptr;
};

} // namespace kv::ui::win32
