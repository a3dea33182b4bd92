#pragma once
// What the three edition main windows share beyond their controls: registering as their
// edition's status view, one update at a time (RunTracker), the close handler that
// stops a running update first, and saving the port on close.
#include "app/edition.h"
#include "engine/status_view.h"
#include "ui/run_tracker.h"

#include <QMainWindow>

namespace kv::ui {

class EditionMainWindow : public QMainWindow, public StatusView {
  public:
    ~EditionMainWindow() override;

    RunTracker& runs() { return runs_; }
    // The stop button's handler; a close during an update calls it.
    virtual void Button2Click() = 0;

  protected:
    // ownsPort: this window is its edition's main window, which saves the port when it
    // closes (the hidden edition A window of editions B and C does not).
    EditionMainWindow(Edition edition, bool ownsPort, QWidget* parent);

    void closeEvent(QCloseEvent* event) override;
    // Closes the engine's port when it is open and saves the port under the edition's key.
    void FormClose();

    RunTracker runs_;

  private:
    Edition edition_;
    bool ownsPort_;
};

} // namespace kv::ui
