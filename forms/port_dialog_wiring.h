#pragma once
// Ties the port-choice dialog to the main window that owns the engine's runs: a port
// confirmed in the dialog is opened at once, or, during a run of that window, when the
// run has ended.
#include "forms/edition_form.h"
#include "forms/port_dialog_form.h"

namespace kv::forms {

void wirePortDialog(EditionForm& mainWindow, PortDialogForm& dialog);

} // namespace kv::forms
