/*
 * Builds the Setup dialog from its description and binds the form's handlers to this window's
 * surface. It then finds each named control and routes the window's events to those handlers.
 */
#include "ui/qt/port_dialog.h"

TForm3::TForm3(QWidget* parent)
    : kv::ui::DialogFormWindow(kv::forms::portDialogDescription(), parent),
      PortDialogForm(surface()), Label1(widget<kv::ui::FormLabel>("Label1")),
      ComboBox1(widget<QComboBox>("ComboBox1")), ComboBox2(widget<QComboBox>("ComboBox2")),
      Button1(widget<QPushButton>("Button1")), Button2(widget<QPushButton>("Button2")) {
    setEvents(this);
}
