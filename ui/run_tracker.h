#pragma once
// One update at a time per window. The engine's waits process window events, so a
// start click, or a close of the window, can arrive while an update is inside a wait:
// a second start returns at once, and a close is postponed until the update has ended,
// so the port is never closed under a running update.
#include <functional>
#include <utility>

class QCloseEvent;
class QWidget;

namespace kv::ui {

class RunTracker {
  public:
    explicit RunTracker(QWidget& window) : window_(window) {}

    // Runs update unless one is already running. When it returns, the run-ended action
    // runs, then a close postponed meanwhile is carried out.
    void run(const std::function<void()>& update);
    void setRunEndedAction(std::function<void()> action) { runEnded_ = std::move(action); }

    // For the window's close handler: while an update runs, stop() is called and the
    // close is refused (it is repeated when the update ends); otherwise formClose()
    // runs and the close goes on.
    void handleClose(QCloseEvent& event, const std::function<void()>& stop,
                     const std::function<void()>& formClose);

    bool running() const { return running_; }

  private:
    QWidget& window_;
    bool running_ = false;
    bool closePostponed_ = false;
    std::function<void()> runEnded_;
};

} // namespace kv::ui
