#pragma once
// What the three edition main windows' handlers share: registering as their edition's
// status view while the form exists, one update at a time (RunTracker), the close
// handler that stops a running update first, and saving the port on close.
#include "app/edition.h"
#include "engine/status_view.h"
#include "forms/control_surface.h"
#include "forms/form_events.h"
#include "forms/run_tracker.h"

#include <string>

namespace kv::forms {

class EditionForm : public StatusView, public FormEvents {
  public:
    ~EditionForm() override;
    EditionForm(const EditionForm&) = delete;
    EditionForm& operator=(const EditionForm&) = delete;

    RunTracker& runs() { return runs_; }
    // The stop button's handler; a close during an update calls it.
    virtual void Button2Click() = 0;

    bool closing() override;
    // A firmware package dropped on the window: opened while no update runs, and used
    // from the next update on.
    void fileDropped(std::string_view path) override;
    StatusBarControl& statusBar() override;

  protected:
    // window is the rendered window, with its controls built from the form's
    // description. ownsPort: this form is its edition's main window, which saves the
    // port when it closes (the hidden edition A window of editions B and C does not).
    EditionForm(WindowSurface& window, Edition edition, bool ownsPort);

    // Closes the engine's port when it is open and saves the port under the edition's key.
    void FormClose();
    // For START: while the package named at start stays refused, says so (status and
    // box) and is true; START then programs nothing.
    bool startHeld();
    // The window's caption, and after it the firmware package in use.
    void showCaption(std::string caption);

    WindowSurface& window_;
    RunTracker runs_;

  private:
    Edition edition_;
    bool ownsPort_;
    std::string caption_;
};

} // namespace kv::forms
