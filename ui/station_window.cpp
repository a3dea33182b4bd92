/*
 * Builds the station window from its form description, looks up its named widgets, and routes the
 * window's events to a station form drawn on its surface.
 */
#include "ui/station_window.h"

#include "app/edition.h"
#include "forms/form_description.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace kv::ui {

StationWindow::StationWindow(QWidget* parent)
    : MainFormWindow(forms::stationFormDescription(), parent),
      Table1(widget<QTableWidget>("Table1")), Label1(widget<QLabel>("Label1")),
      Label2(widget<QLabel>("Label2")), Label3(widget<QLabel>("Label3")),
      Button1(widget<QPushButton>("Button1")), form_(surface(), buildTitleText()) {
    setEvents(&form_);
}

} // namespace kv::ui
