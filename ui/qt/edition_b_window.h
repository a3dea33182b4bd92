/*
 * TForm5 is at once the rendered window and its own EditionBForm handlers, so its members are
 * plain pointers into the window's widget tree, set once by the constructor.
 */
#pragma once
// The edition B main window as Qt renders it: the form TForm5 with its handlers.
#include "forms/edition_b_form.h"
#include "ui/qt/edition_main_window.h"
#include "ui/qt/form_frames.h"
#include "ui/qt/panel_status_bar.h"
#include "ui/qt/state_progress_bar.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <string_view>

class TForm5 : public kv::ui::EditionMainWindow, public kv::forms::EditionBForm {
  public:
    explicit TForm5(std::string_view editionText, QWidget* parent = nullptr);

    using kv::ui::EditionMainWindow::runs;

    kv::ui::FormPanel* Panel1;
    QPushButton* Button1;
    QPushButton* Button2;
    kv::ui::StateProgressBar* ProgressBar1;
    kv::ui::StateProgressBar* ProgressBar2;
    kv::ui::PanelStatusBar* StatusBar1;
    QMenuBar* MainMenu1;
    QAction* SerialPort1;

  protected:
    // The base reaches the handlers, and through them runs(), via this object's EditionBForm part.
    kv::forms::EditionForm& editionForm() override { return *this; }
};
