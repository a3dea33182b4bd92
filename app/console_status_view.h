#pragma once
// The headless front-end's window: the engine's reports written to a terminal or a log.
// On a terminal one live line shows a progress bar and the current status, and while the
// image is written the percent done, the bytes sent of the total, the rate and the time
// left; a search fills the bar from empty as its tries go by. Elsewhere
// (a pipe, a CI log) every change of a status text is one plain line. The verdict
// always ends on a line of its own.
#include "engine/controls.h"
#include "engine/status_view.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kv {

class ConsoleStatusView : public StatusView, public ProgressControl, public StatusBarControl {
  public:
    using Clock = std::chrono::steady_clock;

    // clock gives the time for the rate and the time left (the steady clock by default).
    ConsoleStatusView(std::FILE* out, bool liveLine, int panelCount,
                      std::function<Clock::time_point()> clock = {});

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
    void setBytesPerStep(int bytes) override;

    void setPanelText(int panel, std::string_view text) override;
    void repaint() override;

    // Ends the live line so the shell prompt starts on a fresh one.
    void finish();
    // Leaves the run's last word (the verdict, or the status an edition shows instead
    // of one) on a line of its own.
    void endWithFinalText();

  private:
    void show(const std::string& text);
    void drawLiveLine();
    // "pp% sent/total bytes r.r kB/s n s left ", or nothing while no bytes are counted.
    std::string transferFigures() const;

    std::FILE* out_;
    bool liveLine_;
    std::vector<std::string> panels_;
    std::string verdict_;
    std::string lastText_;
    int position_ = 0;
    int maximum_ = 100;
    int bytesPerStep_ = 0;
    ProgressState state_ = ProgressState::normal;
    std::function<Clock::time_point()> clock_;
    // When the bar got its current maximum: the start of the rate's measurement.
    Clock::time_point phaseStart_;
    bool lineOpen_ = false;
};

} // namespace kv
