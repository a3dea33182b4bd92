#pragma once
// The handlers of the edition C main window (TForm6): "Update FW" and "Abort", one large
// message line, and the rows "FW :", "HW :" and "BS :". Its status bar exists for the
// engine's writes but is never shown.
#include "forms/edition_form.h"
#include "forms/port_dialog_form.h"

#include <string_view>

namespace kv::forms {

class EditionCForm : public EditionForm {
  public:
    // Creation: caption, waiting message, saved port, search variant, logo, catalogue.
    EditionCForm(WindowSurface& window, std::string_view editionText);

    // The port-choice dialog opened by "&Change Port"; created after this window.
    void setPortDialog(PortDialogForm* portDialog) { portDialog_ = portDialog; }

    void Button1Click();
    void Button2Click() override;
    void ChangePort1Click();
    // The message line and the two lower rows back to their waiting state.
    void clearLabel();

    void click(std::string_view control) override;

    void showVerdict(std::string_view text, Colour colour, bool success) override;
    void showNote(std::string_view text, Colour colour) override;
    void showBiosLine(const BiosLine& line) override;
    void markPlainImage(bool plain) override;
    void enterBusy() override;
    void leaveBusy() override;
    void hideVerdict() override;

  private:
    void runUpdate();

    PortDialogForm* portDialog_ = nullptr;
};

} // namespace kv::forms
