/*
 * Renders the edition B form and binds each TForm5 member to the rendered control of its own name,
 * with SerialPort1 bound to the menu action. setEvents then attaches the handlers.
 */
#include "ui/qt/edition_b_window.h"

TForm5::TForm5(std::string_view editionText, QWidget* parent)
    : EditionMainWindow(kv::forms::editionBFormDescription(), parent),
      EditionBForm(surface(), editionText), Panel1(widget<kv::ui::FormPanel>("Panel1")),
      Button1(widget<QPushButton>("Button1")), Button2(widget<QPushButton>("Button2")),
      ProgressBar1(widget<kv::ui::StateProgressBar>("ProgressBar1")),
      ProgressBar2(widget<kv::ui::StateProgressBar>("ProgressBar2")),
      StatusBar1(widget<kv::ui::PanelStatusBar>("StatusBar1")), MainMenu1(menuBar()),
      SerialPort1(findChild<QAction*>("SerialPort1")) {
    setEvents(this);
}
