/*
 * Renders the edition C form and then builds EditionCForm on its surface; the base-class order in
 * TForm6 makes sure the surface exists first. Each member is bound to the control of its own name,
 * with ChangePort1 bound to the menu action, before setEvents attaches the handlers.
 */
#include "ui/qt/edition_c_window.h"

TForm6::TForm6(std::string_view editionText, QWidget* parent)
    : EditionMainWindow(kv::forms::editionCFormDescription(), parent),
      EditionCForm(surface(), editionText), Button1(widget<QPushButton>("Button1")),
      Button2(widget<QPushButton>("Button2")), Bevel1(widget<kv::ui::Bevel>("Bevel1")),
      Label2(widget<kv::ui::FormLabel>("Label2")), Label3(widget<kv::ui::FormLabel>("Label3")),
      Label4(widget<kv::ui::FormLabel>("Label4")), Label5(widget<kv::ui::FormLabel>("Label5")),
      Label6(widget<kv::ui::FormLabel>("Label6")), Label7(widget<kv::ui::FormLabel>("Label7")),
      Image1(widget<kv::ui::FormImage>("Image1")), Label1(widget<kv::ui::FormLabel>("Label1")),
      ProgressBar1(widget<kv::ui::StateProgressBar>("ProgressBar1")),
      StatusBar1(widget<kv::ui::PanelStatusBar>("StatusBar1")), MainMenu1(menuBar()),
      ChangePort1(findChild<QAction*>("ChangePort1")) {
    setEvents(this);
}
