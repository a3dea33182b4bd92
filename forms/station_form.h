#pragma once
// The station window's handlers, for every renderer: a row per port (port, adapter,
// device, progress, status, the verdict coloured as edition A colours success and
// failure), the totals, the log's path and the operator's message; "Stop all" and the
// window's close ask the supervisor to stop every worker, and the window closes only once
// they have ended. It only shows what the supervisor reports.
#include "forms/control_surface.h"
#include "forms/form_events.h"
#include "station/station_view.h"

#include <functional>
#include <map>

namespace kv {
class StationSupervisor;
}

namespace kv::forms {

class StationForm : public FormEvents, public StationView {
  public:
    // titleText: the build's title, which the window's caption begins with.
    StationForm(WindowSurface& window, std::string_view titleText);

    // Called by "Stop all" and by closing the window.
    void setStopHandler(std::function<void()> handler) { stopHandler_ = std::move(handler); }
    // Once called, closing the window is allowed (the workers have ended).
    void allowClose() { closeAllowed_ = true; }
    void stopAll();

    // One turn of the window's loop: a stop asked from outside (Ctrl-C, SIGTERM) as
    // "Stop all", then the supervisor reads what its workers wrote. False once it has
    // ended: the window may close then, and does, unless the log broke, whose message
    // stays in front of the operator until they close it.
    bool supervise(StationSupervisor& supervisor);

    void showRow(const PortRow& row) override;
    void removeRow(int comNumber) override;
    void showTotals(const StationTotals& totals) override;
    void showLogPath(const std::string& path) override;
    void showMessage(const std::string& text) override;

    void click(std::string_view control) override;
    bool closing() override;

  private:
    int rowOf(int comNumber);

    WindowSurface& window_;
    TableControl& table_;
    std::map<int, int> rowIndex_;
    std::function<void()> stopHandler_;
    bool closeAllowed_ = false;
};

} // namespace kv::forms
