#pragma once
// The running window's end of the hand-over: a package a second start hands over is
// opened by the edition's main window as if dropped there, and the window comes to the
// front.
#include "platform/hand_over.h"

#include <QSocketNotifier>
#include <QWidget>
#include <memory>
#include <string>

namespace kv::ui {

class HandOverReceiver {
  public:
    // Only the holder of the single-instance guard guardName makes one.
    HandOverReceiver(QWidget& mainWindow, const std::string& guardName);

  private:
    void take();

    QWidget& mainWindow_;
    platform::HandOverPoint point_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace kv::ui
