#pragma once
// The station's window in Qt: the station's form (forms/station_description.cpp) drawn
// by the Qt renderer, with the form's handlers (forms/station_form.h), which show what
// the supervisor reports; stopping goes back through the stop handler.
#include "app/program_options.h"
#include "forms/station_form.h"
#include "station/station_view.h"
#include "ui/qt/form_window.h"

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kv {
class StationSupervisor;
}

namespace kv::ui {

class StationWindow : public MainFormWindow, public StationView {
  public:
    explicit StationWindow(QWidget* parent = nullptr);

    forms::StationForm& form() { return form_; }
    // Called by "Stop all" and by closing the window.
    void setStopHandler(std::function<void()> handler) { form_.setStopHandler(std::move(handler)); }
    // Once set, closing the window is allowed (the workers have ended).
    void allowClose() { form_.allowClose(); }

    void showRow(const PortRow& row) override { form_.showRow(row); }
    void removeRow(int comNumber) override { form_.removeRow(comNumber); }
    void showTotals(const StationTotals& totals) override { form_.showTotals(totals); }
    void showLogPath(const std::string& path) override { form_.showLogPath(path); }
    void showMessage(const std::string& text) override { form_.showMessage(text); }

    void Button1Click() { form_.stopAll(); }

    QTableWidget* Table1 = nullptr;
    QLabel* Label1 = nullptr;       // totals
    QLabel* Label2 = nullptr;       // log path
    QLabel* Label3 = nullptr;       // message
    QPushButton* Button1 = nullptr; // Stop all

  private:
    forms::StationForm form_;
};

// Lets supervisor read its workers' events from the window's event loop, every period
// of timer, until it has ended. Then the window may be closed and the event loop quits,
// unless the log broke: its message stays in front of the operator until they close the
// window (which ends the program).
void driveStationFromWindow(StationWindow& window, StationSupervisor& supervisor, QTimer& timer);

// kestrovan --station with a display: the window drives the supervisor from its event
// loop; returns the exit status.
int runStationWindow(int& argc, char** argv, const ProgramOptions& options);

} // namespace kv::ui
