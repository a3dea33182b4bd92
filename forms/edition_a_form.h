#pragma once
// The handlers of the edition A main window (TForm1). In editions B and C the window is
// created as a hidden second window whose creation only builds its controls; it still
// registers as the edition A view, because a few engine writes always go to it.
#include "forms/edition_form.h"
#include "forms/port_dialog_form.h"
#include "forms/version_form.h"

#include <string_view>

namespace kv::forms {

class EditionAForm : public EditionForm {
  public:
    // Creation. editionText decides the logo and the captions; only the main window
    // reads the saved port and sets up the engine.
    EditionAForm(WindowSurface& window, std::string_view editionText, bool mainWindow);

    // The port-choice dialog opened by "&Change port" and the version window opened by a
    // double-click on Label1; created after this window.
    void setCompanions(PortDialogForm* portDialog, VersionForm* versionWindow);

    void Button1Click();
    void Button2Click() override;
    void S1Click();
    void Label1DblClick();

    void click(std::string_view control) override;
    void doubleClick(std::string_view control) override;

    void showVerdict(std::string_view text, Colour colour, bool success) override;
    void showNote(std::string_view text, Colour colour) override;
    void showBiosLine(const BiosLine& line) override;
    void markPlainImage(bool plain) override;
    void enterBusy() override;
    void leaveBusy() override;
    void hideVerdict() override;

  private:
    void setUpAsMainWindow(std::string_view editionText);
    void chooseLogo(std::string_view editionText);
    // Label2 with text on colour, in fontColour, shown.
    void showInLabel2(std::string_view text, Colour colour, Colour fontColour);

    PortDialogForm* portDialog_ = nullptr;
    VersionForm* versionWindow_ = nullptr;
};

} // namespace kv::forms
