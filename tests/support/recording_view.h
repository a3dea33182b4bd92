#pragma once
// Test doubles for the engine's window seam: a progress bar and a status bar that
// remember what was done to them, and a status view that registers itself as an
// edition window for its lifetime and records every operation.
#include "engine/controls.h"
#include "engine/status_view.h"

#include <map>
#include <string>
#include <vector>

namespace kv::test {

class RecordingProgress : public ProgressControl {
  public:
    void setPosition(int value) override;
    void setMaximum(int value) override;
    void setSmooth(bool value) override;
    void setState(ProgressState value) override;

    int position = 0;
    int maximum = 100;
    bool smooth = false;
    ProgressState state = ProgressState::normal;
    // Every position set, in order.
    std::vector<int> positions;
};

class RecordingStatusBar : public StatusBarControl {
  public:
    void setPanelText(int panel, std::string_view text) override;
    void repaint() override;

    std::string text(int panel) const;
    // Every text written to one panel, in order.
    std::vector<std::string> history(int panel) const;

    std::map<int, std::string> panels;
    // "<panel>:<text>" per write, in order.
    std::vector<std::string> writes;
    int repaints = 0;
};

class RecordingView : public StatusView {
  public:
    explicit RecordingView(EditionWindow edition);
    ~RecordingView() override;
    RecordingView(const RecordingView&) = delete;
    RecordingView& operator=(const RecordingView&) = delete;

    void showVerdict(std::string_view text, Colour colour, bool success) override;
    void showNote(std::string_view text, Colour colour) override;
    void showBiosLine(const BiosLine& line) override;
    void markPlainImage(bool plain) override;
    void enterBusy() override;
    void leaveBusy() override;
    void hideVerdict() override;
    StatusBarControl& statusBar() override { return bar; }

    // Every operation as one line ("verdict: CHK Error !! |0000ff|0", "busy", ...).
    std::vector<std::string> calls;
    bool busy = false;
    std::string verdictText;
    Colour verdictColour = 0;
    bool verdictSuccess = false;
    int verdictCount = 0;
    std::string noteText;
    Colour noteColour = 0;
    std::vector<std::string> notes;
    BiosLine biosLine;
    int biosLineCount = 0;
    int plainMarks = 0;
    bool plain = false;
    int verdictHides = 0;
    RecordingStatusBar bar;
};

} // namespace kv::test
