#pragma once
// The station's window: a table with one row per port (port, device, a progress bar,
// the status, the verdict coloured as the edition windows colour success and failure),
// the totals, the log's path and a button that stops every worker. It only shows what
// the supervisor reports; stopping goes back through stopRequested.
#include "app/program_options.h"
#include "station/station_view.h"

#include <QMainWindow>
#include <functional>
#include <map>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kv {
class StationSupervisor;
}

namespace kv::ui {

class StateProgressBar;
class FormLabel;

class StationWindow : public QMainWindow, public StationView {
  public:
    explicit StationWindow(QWidget* parent = nullptr);

    // Called by "Stop all" and by closing the window.
    void setStopHandler(std::function<void()> handler) { stopHandler_ = std::move(handler); }
    // Once set, closing the window is allowed (the workers have ended).
    void allowClose() { closeAllowed_ = true; }

    void showRow(const PortRow& row) override;
    void removeRow(int comNumber) override;
    void showTotals(const StationTotals& totals) override;
    void showLogPath(const std::string& path) override;
    void showMessage(const std::string& text) override;

    QTableWidget* Table1 = nullptr;
    QLabel* Label1 = nullptr;       // totals
    QLabel* Label2 = nullptr;       // log path
    QLabel* Label3 = nullptr;       // message
    QPushButton* Button1 = nullptr; // Stop all

    void Button1Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    int rowOf(int comNumber);

    std::map<int, int> rowIndex_;
    std::function<void()> stopHandler_;
    bool closeAllowed_ = false;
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
