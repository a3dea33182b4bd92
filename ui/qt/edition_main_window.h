#pragma once
// What the three edition main windows share in Qt: the window rendered from its form,
// whose handlers (an EditionForm) run its updates.
#include "forms/edition_form.h"
#include "ui/qt/form_window.h"

namespace kv::ui {

class EditionMainWindow : public MainFormWindow {
  public:
    using MainFormWindow::MainFormWindow;

    forms::RunTracker& runs() { return editionForm().runs(); }

  protected:
    virtual forms::EditionForm& editionForm() = 0;
};

} // namespace kv::ui
