#pragma once
// The station without a window. On a terminal: one live row per port (port, state,
// device, a progress bar with percent, the verdict or the status) and a totals line,
// redrawn in place at most ten times a second. Elsewhere (a pipe, a log): one plain
// line per change of a port's state or verdict, and the totals at the end.
#include "station/station_view.h"

#include <chrono>
#include <cstdio>
#include <map>

namespace kv {

class StationTerminalView : public StationView {
  public:
    StationTerminalView(std::FILE* out, bool live);

    void showRow(const PortRow& row) override;
    void removeRow(int comNumber) override;
    void showTotals(const StationTotals& totals) override;
    void showLogPath(const std::string& path) override;
    void showMessage(const std::string& text) override;

    // Draws the live rows when something changed and the last drawing is old enough;
    // force draws now (at the end).
    void refresh(bool force = false);
    // The totals as one line: "programmed 3, failed 0, 412.5 devices per hour".
    static std::string totalsText(const StationTotals& totals);
    // One row as the terminal shows it (without colours).
    static std::string rowText(const PortRow& row);

  private:
    std::FILE* out_;
    bool live_;
    std::map<int, PortRow> rows_;
    // Per port, what the last plain line said, so only changes are printed.
    std::map<int, std::string> printed_;
    StationTotals totals_;
    int drawnLines_ = 0;
    bool dirty_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

} // namespace kv
