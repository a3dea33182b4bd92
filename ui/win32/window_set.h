#pragma once
// The program's windows on Windows, created as the start-up creates them: the window of
// the program's task-bar button, which owns them all; the edition's main window first (so
// it is the main window), the hidden edition A window where the edition is B or C, the
// never-shown information window, the port-choice dialog and the version window; each
// form's handlers wired to its rendered window.
#include "app/edition.h"
#include "forms/edition_a_form.h"
#include "forms/edition_b_form.h"
#include "forms/edition_c_form.h"
#include "forms/port_dialog_form.h"
#include "forms/version_form.h"
#include "ui/win32/application_window.h"
#include "ui/win32/form_window.h"

#include <memory>
#include <string_view>

namespace kv::ui::win32 {

class WindowSet {
  public:
    WindowSet(Edition edition, std::string_view editionText);
    FormWindow& mainWindow() { return *mainWindow_; }

  private:
    // First, so that it outlives the windows it owns.
    ApplicationWindow application_;
    std::unique_ptr<FormWindow> editionMainWindow_;
    std::unique_ptr<FormWindow> editionAWindow_;
    std::unique_ptr<FormWindow> infoWindow_;
    std::unique_ptr<FormWindow> portDialogWindow_;
    std::unique_ptr<FormWindow> versionWindow_;
    std::unique_ptr<forms::EditionBForm> editionB_;
    std::unique_ptr<forms::EditionCForm> editionC_;
    std::unique_ptr<forms::EditionAForm> editionA_;
    std::unique_ptr<forms::PortDialogForm> portDialog_;
    std::unique_ptr<forms::VersionForm> version_;
    FormWindow* mainWindow_ = nullptr;
};

} // namespace kv::ui::win32
