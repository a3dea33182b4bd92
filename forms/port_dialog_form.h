#pragma once
// The port-choice dialog "Setup" (TForm3): lists the present ports by their friendly
// names each time it is shown, preselects the port in use, and on "&Ok" makes the
// confirmed port the engine's port. Shown modelessly; closing only hides it.
//
// The window that owns the engine's run wires two things: the action that opens the
// newly chosen port (setPortChangedAction), and a check for a run in progress
// (setRunInProgressCheck). A port confirmed during a run waits until the window calls
// applyPendingPortChoice when the run has ended.
#include "app/port_choice.h"
#include "forms/control_surface.h"
#include "forms/form_events.h"
#include "serial/port_list.h"

#include <functional>

namespace kv::forms {

class PortDialogForm : public FormEvents {
  public:
    explicit PortDialogForm(WindowSurface& window);

    WindowSurface& dialogWindow() { return window_; }

    void setPortChangedAction(std::function<void()> action);
    void setRunInProgressCheck(std::function<bool()> check);
    void applyPendingPortChoice();

    void FormShow();
    void Button1Click();
    void Button2Click();

    void click(std::string_view control) override;
    void shown() override;

  private:
    // Selects position in both lists, which stay paired.
    void selectBoth(int position);

    WindowSurface& window_;
    kv::PortLists lists_;
    kv::PortChoice choice_;
};

} // namespace kv::forms
