#pragma once
// One update at a time per window, and a window that is always left able to start and to
// close. The engine's waits process window messages, so a start click, or a close of the
// window, can arrive while an update is inside a wait: a second start returns at once,
// and a close is postponed until the update has ended, so the port is never closed under
// a running update. The start control stays disabled from the start of an update until
// it has returned: a verdict or a stop may show it before then, usable only afterwards.
#include "forms/control_surface.h"

#include <functional>
#include <vector>

namespace kv::forms {

class RunTracker {
  public:
    // view is the window's own status view: its leaveBusy() puts the window back to idle
    // whenever an update returns, however it ended (an exception inside it included).
    RunTracker(WindowSurface& window, StatusView& view) : window_(window), view_(view) {}

    // The window's start control, disabled while an update runs.
    void setStartControl(Control& start) { start_ = &start; }

    // Runs update unless one is already running. When it returns, or throws, the window
    // is put back to idle, the run-ended action runs, then a close postponed meanwhile is
    // carried out; an exception goes on to the caller afterwards.
    void run(const std::function<void()>& update);
    void setRunEndedAction(std::function<void()> action);
    // action runs once, after the update running now has ended (at once when none runs).
    void afterRun(std::function<void()> action);

    // For the window's idle state: enables the start control (and focuses it when asked);
    // during an update nothing, as the idle state follows when the update has returned.
    void offerStart(bool focus);

    // For the window's close handler: while an update runs, stop() is called and the
    // close is refused (false; it is repeated when the update ends); otherwise
    // formClose() runs and the close goes on (true).
    bool allowClose(const std::function<void()>& stop, const std::function<void()>& formClose);

    bool running() const { return running_; }

  private:
    void finishRun();

    WindowSurface& window_;
    StatusView& view_;
    Control* start_ = nullptr;
    bool running_ = false;
    bool closePostponed_ = false;
    std::function<void()> runEnded_;
    std::vector<std::function<void()>> afterRun_;
};

} // namespace kv::forms
