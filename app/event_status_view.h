#pragma once
// The headless front-end's window when --events is given: every report of the engine
// becomes an event of the stream (app/event_stream.h). Human lines are left out; the
// stream is the whole output on standard output.
//
// Events: start, search (the search began: the engine marked the window busy), found
// (the device answered; sent when the device is named, or before the first later
// report), status (each text of the status panels, notes and labels), progress (done
// and total of the progress bar, at most one per 1 % step) and verdict (the run's last
// word as the window shows it, with the exit status).
#include "app/event_stream.h"
#include "engine/controls.h"
#include "engine/status_view.h"
#include "firmware_package/package_opening.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

class EventStatusView : public StatusView, public ProgressControl, public StatusBarControl {
  public:
    explicit EventStatusView(EventStream& stream) : stream_(stream) {}

    // latencyTimerMs: the latency timer of the port's adapter driver, when it keeps one.
    void announceStart(std::string_view port, std::string_view editionText,
                       std::optional<int> latencyTimerMs);
    // The firmware package the run programs, when one is used.
    void announceFirmware(const package::OpenedPackage& package);
    // The verdict event; success and exitStatus are the run's.
    void announceVerdict(bool success, int exitStatus);
    // Whether the last run's found event was written: a device answered its search.
    bool deviceFound() const { return found_; }

    void showVerdict(std::string_view text, Colour colour, bool success) override;
    void showNote(std::string_view text, Colour colour) override;
    void showBiosLine(const BiosLine& line) override;
    void markPlainImage(bool plain) override;
    void enterBusy() override;
    void leaveBusy() override;
    void hideVerdict() override;
    StatusBarControl& statusBar() override { return *this; }

    void setPosition(int position) override;
    void setMaximum(int maximum) override;
    void setSmooth(bool smooth) override;
    void setState(ProgressState state) override;

    void setPanelText(int panel, std::string_view text) override;
    void repaint() override;

  private:
    void status(std::string_view text);
    void foundIfPending();
    void progress();

    EventStream& stream_;
    bool searching_ = false;
    bool foundPending_ = false;
    bool found_ = false;
    std::int64_t searchStartMs_ = -1;
    // The last verdict, note or status-panel text: what the window shows at the end.
    std::string lastWord_;
    int position_ = 0;
    int maximum_ = 100;
    int sentPercent_ = -1;
    int sentTotal_ = -1;
};

} // namespace kv
