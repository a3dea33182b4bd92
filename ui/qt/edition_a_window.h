#pragma once
// The edition A main window as Qt renders it: the form TForm1 with its handlers. The
// members are the rendered controls, named as the form names them.
#include "forms/edition_a_form.h"
#include "ui/qt/edition_main_window.h"
#include "ui/qt/form_frames.h"
#include "ui/qt/form_image.h"
#include "ui/qt/form_label.h"
#include "ui/qt/panel_status_bar.h"
#include "ui/qt/state_progress_bar.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <string_view>

class TForm1 : public kv::ui::EditionMainWindow, public kv::forms::EditionAForm {
  public:
    TForm1(std::string_view editionText, bool mainWindow, QWidget* parent = nullptr);

    using kv::ui::EditionMainWindow::runs;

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

  protected:
    kv::forms::EditionForm& editionForm() override { return *this; }
};
