#pragma once
// The handlers of the edition B main window (TForm5): one large START/STOP pair, the
// run's progress, in chain mode a second bar counting the images done, and a status bar
// that carries every text of a run.
#include "forms/edition_form.h"
#include "forms/port_dialog_form.h"

#include <string_view>

namespace kv::forms {

class EditionBForm : public EditionForm {
  public:
    // Creation: caption, saved port, catalogue, the engine's edition B values and the
    // chain-mode bar layout.
    EditionBForm(WindowSurface& window, std::string_view editionText);

    // The port-choice dialog opened by "Serial Port"; created after this window.
    void setPortDialog(PortDialogForm* portDialog) { portDialog_ = portDialog; }

    void Button1Click();
    void Button2Click() override;
    void SerialPort1Click();

    void click(std::string_view control) override;

    void showVerdict(std::string_view text, Colour colour, bool success) override;
    void showNote(std::string_view text, Colour colour) override;
    void showBiosLine(const BiosLine& line) override;
    void markPlainImage(bool plain) override;
    void enterBusy() override;
    void leaveBusy() override;
    void hideVerdict() override;

  private:
    PortDialogForm* portDialog_ = nullptr;
};

} // namespace kv::forms
