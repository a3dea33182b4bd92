/*
 * Guards one window's update runs with two flags. running_ makes a nested run return at once and
 * makes handleClose defer the close. closePostponed_ carries that close to finishRun, which
 * replays it after the run-ended action.
 */
#include "ui/run_tracker.h"

#include "engine/status_view.h"

#include <QCloseEvent>
#include <QWidget>
#include <utility>

namespace kv::ui {

void RunTracker::setRunEndedAction(std::function<void()> action) {
    runEnded_ = std::move(action);
}

void RunTracker::run(const std::function<void()>& update) {
    if (running_)
        return;
    running_ = true;
    if (start_)
        start_->setEnabled(false);
    try {
        update();
    } catch (...) {
        // Clean-up also runs when update throws, so the tracker is never left marked running; the
        // exception then goes on to the caller.
        finishRun();
        throw;
    }
    finishRun();
}

void RunTracker::finishRun() {
    running_ = false;
    view_.leaveBusy();
    if (runEnded_)
        runEnded_();
    if (closePostponed_) {
        closePostponed_ = false;
        window_.close();
    }
}

void RunTracker::offerStart(bool focus) {
    if (running_ || !start_)
        return;
    start_->setEnabled(true);
    if (focus)
        start_->setFocus();
}

void RunTracker::handleClose(QCloseEvent& event, const std::function<void()>& stop,
                             const std::function<void()>& formClose) {
    if (running_) {
        closePostponed_ = true;
        stop();
        event.ignore();
        return;
    }
    formClose();
    event.accept();
}

} // namespace kv::ui
