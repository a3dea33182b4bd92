#pragma once
// The windows of one run of the program, made as forms/edition_wiring.h decides and
// wired to each other: the edition's main window first (TForm5 in edition B, TForm6 in
// edition C), then the edition A window (hidden in editions B and C), the never-shown
// information window, the port dialog and the version window; or, for a station run, the
// station's window alone. They live until the program ends.
#include "app/edition.h"
#include "ui/qt/edition_a_window.h"
#include "ui/qt/edition_b_window.h"
#include "ui/qt/edition_c_window.h"
#include "ui/qt/info_window.h"
#include "ui/qt/port_dialog.h"
#include "ui/qt/version_window.h"
#include "ui/station_window.h"

#include <memory>
#include <string_view>

namespace kv {

struct WindowSet {
    std::unique_ptr<TForm5> form5;
    std::unique_ptr<TForm6> form6;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
    std::unique_ptr<ui::StationWindow> station;
};

// Creates the windows of edition into an empty set; returns the main window. A port
// confirmed in the dialog is opened at once, or, during a run of the main window, when
// that run has ended.
QMainWindow* createWindows(WindowSet& windows, Edition edition, std::string_view editionText);

// Creates the station's window into an empty set.
ui::StationWindow& createStationWindow(WindowSet& windows);

} // namespace kv
