#pragma once
// The edition C main window: "Update FW" and "Abort", one large message line, and the
// rows "FW :", "HW :" and "BS :". Its status bar exists for the engine's writes but is
// never shown.
#include "ui/edition_main_window.h"
#include "ui/form_frames.h"
#include "ui/form_image.h"
#include "ui/form_label.h"
#include "ui/panel_status_bar.h"
#include "ui/state_progress_bar.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <string_view>

class TForm3;

class TForm6 : public kv::ui::EditionMainWindow {
  public:
    explicit TForm6(std::string_view editionText, QWidget* parent = nullptr);

    // The port-choice dialog opened by "&Change Port"; created after this window.
    void setPortDialog(TForm3* portDialog) { portDialog_ = portDialog; }

    void Button1Click();
    void Button2Click() override;
    void ChangePort1Click();
    // The message line and the two lower rows back to their waiting state.
    void clearLabel();

    void showVerdict(std::string_view text, kv::Colour colour, bool success) override;
    void showNote(std::string_view text, kv::Colour colour) override;
    void showBiosLine(const kv::BiosLine& line) override;
    void markPlainImage(bool plain) override;
    void enterBusy() override;
    void leaveBusy() override;
    void hideVerdict() override;
    kv::StatusBarControl& statusBar() override { return *StatusBar1; }

    QPushButton* Button1;
    QPushButton* Button2;
    kv::ui::Bevel* Bevel1;
    kv::ui::FormLabel* Label2;
    kv::ui::FormLabel* Label3;
    kv::ui::FormLabel* Label4;
    kv::ui::FormLabel* Label5;
    kv::ui::FormLabel* Label6;
    kv::ui::FormLabel* Label7;
    kv::ui::FormImage* Image1;
    kv::ui::FormLabel* Label1;
    kv::ui::StateProgressBar* ProgressBar1;
    kv::ui::PanelStatusBar* StatusBar1;
    QMenuBar* MainMenu1;
    QAction* ChangePort1;

  private:
    void buildControls();
    void setUp(std::string_view editionText);
    void runUpdate();

    TForm3* portDialog_ = nullptr;
};
