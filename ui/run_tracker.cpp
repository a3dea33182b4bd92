#include "ui/run_tracker.h"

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

bool RunTracker::postponeClose() {
    if (!running_)
        return false;
    closePostponed_ = true;
    return true;
}

} // namespace kv::ui
