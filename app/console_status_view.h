#pragma once
// The headless front-end's window: the engine's reports written to a terminal or a log.
// On a terminal one live line shows a progress bar and the current status; elsewhere
// (a pipe, a CI log) every change of a status text is one plain line. The verdict
// always ends on a line of its own.
#include "engine/controls.h"
#include "engine/status_view.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kv {

class ConsoleStatusView : public StatusView, public ProgressControl, public StatusBarControl {
  public:
    ConsoleStatusView(std::FILE* out, bool liveLine, int panelCount);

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

    // Ends the live line so the shell prompt starts on a fresh one.
    void finish();
    // Leaves the run's last word (the verdict, or the status an edition shows instead
    // of one) on a line of its own.
    void endWithFinalText();

  private:
    void show(const std::string& text);
    void drawLiveLine();

    std::FILE* out_;
    bool liveLine_;
    std::vector<std::string> panels_;
    std::string verdict_;
    std::string lastText_;
    int position_ = 0;
    int maximum_ = 100;
    bool lineOpen_ = false;
};

} // namespace kv
