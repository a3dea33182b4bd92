#pragma once
// What the station shows: one row per port and the totals. The terminal view
// (station/station_terminal_view.h) and the station window (ui/station_window.h) implement
// it; the supervisor calls it on its own thread.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kv {

// Life of a port: a search runs (waiting), a device answered (programming), the
// verdict is shown until the device has left (verdict); stopped once the station stops
// it or, with --once, after its verdict.
enum class PortState { waiting, programming, verdict, stopped };

std::string_view portStateText(PortState state);

struct PortRow {
    int comNumber = 0;
    // The USB adapter's serial number, read when the run started; empty for none.
    std::string usbSerial;
    PortState state = PortState::waiting;
    std::string device;
    int done = 0;
    int total = 0;
    std::string status;
    // The last verdict shown, as the edition window shows it (blanks trimmed); kept while
    // the port waits for its next device, until that device answers.
    std::string verdict;
    bool success = false;
    bool hasVerdict = false;
    // The verdict's record is kept in the local outbox while the result server is away.
    bool awaitingServer = false;

    int percent() const {
        return total > 0 ? static_cast<int>(std::int64_t{done} * 100 / total) : 0;
    }
};

struct StationTotals {
    int programmed = 0;
    int failed = 0;
    // Nothing until the station has run for StationTotals::perHourAfter: a rate of a few
    // devices over seconds would read as thousands an hour.
    std::optional<double> devicesPerHour;
    // Records kept in the local outbox while the result server is away.
    int waitingForServer = 0;
};

// The devices programmed per hour over a time the station ran: nothing up to 30
// minutes, as the yield report does.
std::optional<double> devicesPerHour(int programmed, std::chrono::duration<double> ran);

// "412.5 devices per hour", or what stands for it before there is a rate.
std::string perHourText(const StationTotals& totals);

// ", 3 records wait for the result server" while there are such; empty otherwise.
std::string serverBacklogText(const StationTotals& totals);

class StationView {
  public:
    virtual ~StationView() = default;
    virtual void showRow(const PortRow& row) = 0;
    virtual void removeRow(int comNumber) = 0;
    virtual void showTotals(const StationTotals& totals) = 0;
    virtual void showLogPath(const std::string& path) = 0;
    // A message for the operator (the log cannot be written, a worker cannot start).
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace kv
