/*
 * Serialises updates for one window. run sets running_, disables the start control and ends in
 * finishRun whether update returns or throws. finishRun restores idle, then runs the run-ended
 * action, then the queued afterRun actions, then carries out a postponed close, in that order.
 */
#include "forms/run_tracker.h"

#include <utility>

namespace kv::forms {

void RunTracker::setRunEndedAction(std::function<void()> action) {
    runEnded_ = std::move(action);
}

void RunTracker::afterRun(std::function<void()> action) {
    if (running_)
        afterRun_.push_back(std::move(action));
    else
        action();
}

void RunTracker::run(const std::function<void()>& update) {
    // A start arriving from a wait inside a running update returns here with nothing done.
    if (running_)
        return;
    running_ = true;
    if (start_)
        start_->setEnabled(false);
    try {
        update();
    } catch (...) {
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
    // The queue is taken out before its actions run; since running_ is already false, an afterRun
    // call made by one of them runs at once.
    auto waiting = std::move(afterRun_);
    afterRun_.clear();
    for (const auto& action : waiting)
        action();
    if (closePostponed_) {
        closePostponed_ = false;
        window_.closeWindow();
    }
}

void RunTracker::offerStart(bool focus) {
    if (running_ || !start_)
        return;
    start_->setEnabled(true);
    if (focus)
        start_->setFocus();
}

bool RunTracker::allowClose(const std::function<void()>& stop,
                            const std::function<void()>& formClose) {
    if (running_) {
        // The flag is set before stop(), so finishRun repeats the close once the update ends.
        closePostponed_ = true;
        stop();
        return false;
    }
    formClose();
    return true;
}

} // namespace kv::forms
