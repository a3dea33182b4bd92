/*
 * Builds the version dialog, finds its list and button by name, and routes the dialog's events to
 * its own handlers.
 */
#include "ui/qt/version_window.h"

TForm4::TForm4(QWidget* parent)
    : kv::ui::DialogFormWindow(kv::forms::versionWindowDescription(), parent),
      VersionForm(surface()), ListBox1(widget<QListWidget>("ListBox1")),
      Button1(widget<QPushButton>("Button1")) {
    setEvents(this);
}
