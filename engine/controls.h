#pragma once
// The two controls a window lends the engine for one search or run: its progress bar
// and its status bar. The engine writes into them directly; the Qt widgets and the
// test doubles implement these interfaces.
#include <string_view>

namespace kv {

// The native progress bar's three looks: green, yellow and red.
enum class ProgressState { normal, paused, error };

class ProgressControl {
  public:
    virtual ~ProgressControl() = default;
    virtual void setPosition(int position) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setSmooth(bool smooth) = 0;
    virtual void setState(ProgressState state) = 0;
    // How many bytes of the image one step of the position stands for while the bar
    // counts what is written to the device; 0 while it counts something else (search
    // tries). A bar that shows no byte figures ignores it.
    virtual void setBytesPerStep([[maybe_unused]] int bytes) {}
};

// A status bar of numbered panels. A panel index the bar does not have is ignored.
class StatusBarControl {
  public:
    virtual ~StatusBarControl() = default;
    virtual void setPanelText(int panel, std::string_view text) = 0;
    // Draws the bar at once, without waiting for the event loop.
    virtual void repaint() = 0;
};

} // namespace kv
