#pragma once
// The edition A main window. In editions B and C it is created as a hidden second window
// that only builds its controls; it still registers as the edition A view, because a few
// engine writes always go to it.
#include "ui/edition_main_window.h"
#include "ui/form_frames.h"
#include "ui/form_image.h"
#include "ui/form_label.h"
#include "ui/panel_status_bar.h"
#include "ui/state_progress_bar.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <string>
#include <string_view>

class TForm3;
class TForm4;

class TForm1 : public kv::ui::EditionMainWindow {
  public:
    // editionText decides the logo and the captions; only the main window reads the
    // saved port and sets up the engine.
    TForm1(std::string_view editionText, bool mainWindow, QWidget* parent = nullptr);

    // The port-choice dialog opened by "&Change port" and the version window opened by a
    // double-click on Label1; created after this window.
    void setCompanions(TForm3* portDialog, TForm4* versionWindow);

    void Button1Click();
    void Button2Click() override;
    void S1Click();
    void Label1DblClick();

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
    kv::ui::FormImage* Image1;
    kv::ui::FormImage* Image2;
    kv::ui::Bevel* Bevel1;
    kv::ui::FormLabel* Label1;
    kv::ui::Bevel* Bevel2;
    kv::ui::FormLabel* Label3;
    kv::ui::FormLabel* Label4;
    kv::ui::FormLabel* Label2;
    kv::ui::StateProgressBar* ProgressBar1;
    kv::ui::PanelStatusBar* StatusBar1;
    QMenuBar* MainMenu1;
    QAction* S1;

  private:
    void buildControls();
    void setUpAsMainWindow(std::string_view editionText);
    void chooseLogo(std::string_view editionText);

    TForm3* portDialog_ = nullptr;
    TForm4* versionWindow_ = nullptr;
};
