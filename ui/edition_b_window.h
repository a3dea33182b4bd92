#pragma once
// The edition B main window: one large START/STOP pair on a panel, the run's progress,
// in chain mode a second bar counting the images done, and a status bar that carries
// every text of a run.
#include "ui/edition_main_window.h"
#include "ui/form_frames.h"
#include "ui/panel_status_bar.h"
#include "ui/state_progress_bar.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <string_view>

class TForm3;

class TForm5 : public kv::ui::EditionMainWindow {
  public:
    explicit TForm5(std::string_view editionText, QWidget* parent = nullptr);

    // The port-choice dialog opened by "Serial Port"; created after this window.
    void setPortDialog(TForm3* portDialog) { portDialog_ = portDialog; }

    void Button1Click();
    void Button2Click() override;
    void SerialPort1Click();

    void showVerdict(std::string_view text, kv::Colour colour, bool success) override;
    void showNote(std::string_view text, kv::Colour colour) override;
    void showBiosLine(const kv::BiosLine& line) override;
    void markPlainImage(bool plain) override;
    void enterBusy() override;
    void leaveBusy() override;
    void hideVerdict() override;
    kv::StatusBarControl& statusBar() override { return *StatusBar1; }

    kv::ui::FormPanel* Panel1;
    QPushButton* Button1;
    QPushButton* Button2;
    kv::ui::StateProgressBar* ProgressBar1;
    kv::ui::StateProgressBar* ProgressBar2;
    kv::ui::PanelStatusBar* StatusBar1;
    QMenuBar* MainMenu1;
    QAction* SerialPort1;

  private:
    void buildControls();
    void setUp(std::string_view editionText);

    TForm3* portDialog_ = nullptr;
};
