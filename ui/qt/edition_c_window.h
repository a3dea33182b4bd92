/*
 * TForm6 joins the rendered edition C window with its EditionCForm handlers, and the form's
 * controls are reachable as members named as in the form description.
 */
#pragma once
// The edition C main window as Qt renders it: the form TForm6 with its handlers.
#include "forms/edition_c_form.h"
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

// EditionMainWindow must stay the first base, because EditionCForm is built on its surface.
class TForm6 : public kv::ui::EditionMainWindow, public kv::forms::EditionCForm {
  public:
    explicit TForm6(std::string_view editionText, QWidget* parent = nullptr);

    using kv::ui::EditionMainWindow::runs;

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

  protected:
    // Hands EditionMainWindow this object's EditionCForm part, from which runs() is read.
    kv::forms::EditionForm& editionForm() override { return *this; }
};
