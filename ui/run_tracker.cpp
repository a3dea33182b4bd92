#include "ui/run_tracker.h"

#include <QCloseEvent>
#include <QWidget>

namespace kv::ui {

void RunTracker::run(const std::function<void()>& update) {
    if (running_)
        return;
    running_ = true;
    update();
    running_ = false;
    if (runEnded_)
        runEnded_();
    if (closePostponed_) {
        closePostponed_ = false;
        window_.close();
    }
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
