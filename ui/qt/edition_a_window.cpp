/*
 * Builds TForm1's window from the edition A form description, then constructs EditionAForm on the
 * rendered surface, which works because base classes initialise in declaration order. Each member
 * then points at the widget of the same name, S1 at the menu action, and setEvents attaches the
 * handlers.
 */
#include "ui/qt/edition_a_window.h"

TForm1::TForm1(std::string_view editionText, bool mainWindow, QWidget* parent)
    : EditionMainWindow(kv::forms::editionAFormDescription(), parent),
      EditionAForm(surface(), editionText, mainWindow), Button1(widget<QPushButton>("Button1")),
      Button2(widget<QPushButton>("Button2")), Image1(widget<kv::ui::FormImage>("Image1")),
      Image2(widget<kv::ui::FormImage>("Image2")), Bevel1(widget<kv::ui::Bevel>("Bevel1")),
      Label1(widget<kv::ui::FormLabel>("Label1")), Bevel2(widget<kv::ui::Bevel>("Bevel2")),
      Label3(widget<kv::ui::FormLabel>("Label3")), Label4(widget<kv::ui::FormLabel>("Label4")),
      Label2(widget<kv::ui::FormLabel>("Label2")),
      ProgressBar1(widget<kv::ui::StateProgressBar>("ProgressBar1")),
      StatusBar1(widget<kv::ui::PanelStatusBar>("StatusBar1")), MainMenu1(menuBar()),
      S1(findChild<QAction*>("S1")) {
    setEvents(this);
}
